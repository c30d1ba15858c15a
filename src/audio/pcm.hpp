// Decoded audio: interleaved signed 16-bit samples. Plain data, no engine objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvalith::audio {

struct Pcm {
    int channels = 0;
    int sample_rate = 0;
    std::vector<std::int16_t> samples;  // interleaved, frames() * channels values

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// Averages every frame's channels into one. Positional sounds need mono data: the engine only
// places single-channel sources in space.
Pcm downmix_to_mono(const Pcm& pcm);

}  // namespace corvalith::audio
