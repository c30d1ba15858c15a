// Reading what OpenAL Soft's wave backend recorded: 16-bit or float PCM WAV, with loudness measured
// over stretches of time.
#pragma once

#include <filesystem>
#include <vector>

namespace corvalith::testing {

struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved

    double seconds() const;
    // Root mean square over [from, to) seconds, all channels (or one channel), 0 when empty.
    double rms(double from, double to, int channel = -1) const;
};

Recording read_wav(const std::filesystem::path& path);

}  // namespace corvalith::testing
