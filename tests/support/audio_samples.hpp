// Audio made at test time: WAV bytes synthesised in memory, MP3 files encoded with lame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvalith::testing {

// A 16-bit PCM WAV file of a sine tone at half amplitude (every channel the same).
std::vector<std::uint8_t> sine_wav(int channels, int rate, double seconds, double frequency = 440);

// Encodes a sine tone as MP3 with lame at `path`; false when lame is missing or fails.
bool write_sine_mp3(const std::filesystem::path& path, int channels, double seconds);

// A 16-bit FLAC file of `frames` frames of a quiet tone, or of digital silence, which FLAC packs
// into almost nothing (minutes of it fit in a few hundred kilobytes: the decompression bomb).
enum class Content { Tone, Silence };
std::vector<std::uint8_t> flac(int channels, int rate, std::size_t frames, Content content);

// Rewrites the length a FLAC file's header claims (its STREAMINFO total of frames; 0 stands for
// "unknown"), as a forged or broken file would have it.
void claim_flac_frames(std::vector<std::uint8_t>& flac, std::uint64_t frames);

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const void* data, std::size_t size);

}  // namespace corvalith::testing
