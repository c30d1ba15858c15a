// Decodes a whole encoded audio file held in memory (MP3, WAV, FLAC, Ogg: whatever libsndfile
// reads) into 16-bit PCM. Pure function; safe from any thread.
#pragma once

#include <cstdint>
#include <span>

#include "audio/pcm.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

// Fails when the bytes are not audio libsndfile understands, or decode to no frames at all.
Result<Pcm> decode_audio(std::span<const std::uint8_t> encoded);

}  // namespace corvalith::audio
