/*
 * Builds audio for tests. sine_wav lays out a 16-bit PCM WAV in memory with the little-endian
 * writers from the anonymous namespace. write_sine_mp3 writes such a WAV to disk and hands it to
 * the lame command. flac encodes through libsndfile in a temporary folder and reads the result
 * back. claim_flac_frames patches the frame total in an existing FLAC header, and read_bytes and
 * write_bytes are the file helpers the others use.
 */
#include "support/audio_samples.hpp"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>

#include "support/temp_dir.hpp"

namespace corvalith::testing {
namespace {

// Least significant byte first, as RIFF headers store numbers: 0x12345678 is pushed as 78 56 34
// 12.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Copies exactly four characters and no terminating null, so `tag` must hold at least four.
void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<std::uint8_t> sine_wav(int channels, int rate, double seconds, double frequency) {
    // Frames are truncated toward zero. Each frame holds one two-byte sample per channel: 2
    // channels at 8000 Hz for 0.5 s give 4000 frames and 16000 data bytes.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const auto data_size = frames * static_cast<std::uint32_t>(channels) * 2;
    std::vector<std::uint8_t> out;
    put_tag(out, "RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header and body
    // (8 + 16), the data chunk header (8) and the samples, so 16000 data bytes give 16036.
    put_u32(out, 36 + data_size);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    // The fmt body is 16 bytes: format 1 (PCM), channels, sample rate, byte rate rate*channels*2,
    // block align channels*2, and 16 bits per sample.
    put_u32(out, 16);
    put_u16(out, 1);
    put_u16(out, static_cast<std::uint16_t>(channels));
    put_u32(out, static_cast<std::uint32_t>(rate));
    put_u32(out, static_cast<std::uint32_t>(rate * channels * 2));
    put_u16(out, static_cast<std::uint16_t>(channels * 2));
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_size);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const double phase = 2 * std::numbers::pi * frequency * f / rate;
        // An amplitude of 16000 out of 32767 is about half scale. Negative samples keep their
        // two's-complement bits through the cast to uint16, so put_u16 writes them correctly.
        const auto sample = static_cast<std::int16_t>(16000 * std::sin(phase));
        for (int c = 0; c < channels; ++c) put_u16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

// The WAV is written beside `path` with ".wav" appended and removed whether or not lame succeeds.
// Success needs both a zero status from the shell and the MP3 to exist, so a missing lame yields
// false.
bool write_sine_mp3(const std::filesystem::path& path, int channels, double seconds) {
    const auto wav = sine_wav(channels, 44100, seconds);
    const auto wav_path = path.string() + ".wav";
    write_bytes(wav_path, wav.data(), wav.size());
    const std::string command = "lame --quiet -b 128 '" + wav_path + "' '" + path.string() + "'";
    const bool made = std::system(command.c_str()) == 0;
    std::filesystem::remove(wav_path);
    return made && std::filesystem::exists(path);
}

std::vector<std::uint8_t> flac(int channels, int rate, std::size_t frames, Content content) {
    TempDir dir;
    // libsndfile encodes to a path, so the file is made in a temporary folder and its bytes are
    // read back at the end.
    const std::filesystem::path path = dir.path() / "sound.flac";
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot write a FLAC file");
    double fastest = 0.0;  // FLAC's quickest setting: minutes of audio are made in a moment
    sf_command(file, SFC_SET_COMPRESSION_LEVEL, &fastest, sizeof fastest);
    constexpr std::size_t kBlock = 65536;
    std::vector<short> block(kBlock * static_cast<std::size_t>(channels));
    // Frames go out in blocks of 65536 with a shorter last block: 100000 frames are written as
    // 65536 then 34464.
    for (std::size_t done = 0; done < frames; done += kBlock) {
        const std::size_t count = std::min(kBlock, frames - done);
        // For Silence this loop never runs, and the block keeps the zeros it was constructed with.
        // For Tone the phase uses the absolute frame index done+f, so the tone carries on across
        // block edges, and every channel of a frame gets the same sample.
        for (std::size_t f = 0; f < count && content == Content::Tone; ++f) {
            const double phase =
                2 * std::numbers::pi * 440.0 * static_cast<double>(done + f) / rate;
            std::fill_n(block.begin() + static_cast<std::ptrdiff_t>(f * channels), channels,
                        static_cast<short>(8000 * std::sin(phase)));
        }
        sf_writef_short(file, block.data(), static_cast<sf_count_t>(count));
    }
    sf_close(file);
    return read_bytes(path);
}

void claim_flac_frames(std::vector<std::uint8_t>& flac, std::uint64_t frames) {
    // "fLaC", a 4-byte block header, then STREAMINFO, whose bytes 13 (low four bits) to 17 hold
    // the 36-bit total of frames.
    constexpr std::size_t kTotal = 4 + 4 + 13;
    // Writing touches bytes 21 to 25, so at least 26 bytes and the "fLaC" marker are required;
    // anything else throws.
    if (flac.size() < kTotal + 5 || std::string(flac.begin(), flac.begin() + 4) != "fLaC")
        throw std::runtime_error("not a FLAC file");
    flac[kTotal] = static_cast<std::uint8_t>((flac[kTotal] & 0xf0) | ((frames >> 32) & 0x0f));
    // The low 32 bits go most significant first: 0x100000002 frames leave 1 in byte 21's low
    // nibble and 00 00 00 02 in bytes 22 to 25.
    for (int i = 0; i < 4; ++i)
        flac[kTotal + 1 + i] = static_cast<std::uint8_t>(frames >> (24 - 8 * i));
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty vector rather than an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    // Missing parent folders are created, and trunc replaces any earlier content.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace corvalith::testing
