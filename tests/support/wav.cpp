/*
 * Parses a RIFF WAV into a Recording of rate, channel count and interleaved float samples, then
 * answers length and loudness questions about it. read_wav walks the chunks, takes the format from
 * "fmt " and converts every sample of "data" to float. seconds and rms both give 0 when the rate
 * or the channel count is 0.
 */
#include "support/wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "support/audio_samples.hpp"

namespace corvalith::testing {

Recording read_wav(const std::filesystem::path& path) {
    const auto bytes = read_bytes(path);
    Recording recording;
    int bits = 0;
    // Chunks begin after the 12-byte RIFF header. Each has a 4-byte tag and a 4-byte little-endian
    // size.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string tag(bytes.begin() + static_cast<long>(at),
                              bytes.begin() + static_cast<long>(at) + 4);
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (tag == "fmt ") {
            // Within the chunk, the channel count is at byte 10, the rate at 12 and the bits per
            // sample at 22 (each 8 bytes of chunk header plus its field offset).
            recording.channels = bytes[at + 10] | (bytes[at + 11] << 8);
            std::uint32_t rate = 0;
            std::memcpy(&rate, bytes.data() + at + 12, 4);
            recording.rate = static_cast<int>(rate);
            bits = bytes[at + 22] | (bytes[at + 23] << 8);
        } else if (tag == "data") {
            // The wave backend fixes the sizes only when it closes: read to the end of the file.
            for (std::size_t f = at + 8; bits > 0 && f + bits / 8 <= bytes.size(); f += bits / 8) {
                // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5. Any other nonzero depth
                // is read as 4-byte float.
                if (bits == 16) {
                    std::int16_t v = 0;
                    std::memcpy(&v, bytes.data() + f, 2);
                    recording.samples.push_back(static_cast<float>(v / 32768.0));
                } else {
                    float v = 0;
                    std::memcpy(&v, bytes.data() + f, 4);
                    recording.samples.push_back(v);
                }
            }
            break;
        }
        // Chunks are padded to an even length, so a 9-byte chunk moves the position 8 + 9 + 1 = 18
        // bytes.
        at += 8 + size + (size & 1);
    }
    return recording;
}

double Recording::seconds() const {
    if (rate == 0 || channels == 0) return 0;
    // For example, 88200 samples of stereo at 44100 Hz last 88200 / 2 / 44100 = 1 second.
    return static_cast<double>(samples.size()) / channels / rate;
}

double Recording::rms(double from, double to, int channel) const {
    if (rate == 0 || channels == 0) return 0;
    auto frame = [&](double t) {
        // Times become frame indices clamped to [0, frame count]. A range past the end shrinks,
        // and from >= to reads nothing, so the result is 0.
        return std::clamp<long>(static_cast<long>(t * rate), 0,
                                static_cast<long>(samples.size() / channels));
    };
    double sum = 0;
    long count = 0;
    for (long f = frame(from); f < frame(to); ++f) {
        for (int c = 0; c < channels; ++c) {
            if (channel >= 0 && c != channel) continue;
            // A frame's channels sit side by side: in stereo, channel 1 of frame 3 is sample 7.
            double v = samples[static_cast<std::size_t>(f * channels + c)];
            sum += v * v;
            ++count;
        }
    }
    return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
}

}  // namespace corvalith::testing
