// Decodes a whole encoded audio file held in memory (MP3, WAV, FLAC, Ogg: whatever libsndfile
// reads) into 16-bit PCM. Pure function; safe from any thread.
//
// The sizes a file's header claims are never trusted: the samples are kept as they actually arrive,
// and one sound may decode to at most kMaxDecodedSamples. A file over that cap (a decompression
// bomb: a few hundred kilobytes of compressed silence can decode to gigabytes) is refused, so a
// bad sound costs a bounded amount of memory and time on the thread that loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/pcm.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

// Ten minutes of stereo audio at 48 kHz: 57,600,000 samples, 115 MB as 16-bit PCM. Longer music
// than any menu or ambience needs; a file with more channels or a higher rate gets fewer minutes.
inline constexpr std::size_t kMaxDecodedSamples = std::size_t{10} * 60 * 48000 * 2;

// Fails when the bytes are not audio libsndfile understands, decode to no frames at all, or
// decode to more than `max_samples` samples (all channels counted).
Result<Pcm> decode_audio(std::span<const std::uint8_t> encoded,
                         std::size_t max_samples = kMaxDecodedSamples);

}  // namespace corvalith::audio
