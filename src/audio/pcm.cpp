/*
 * Averages each frame's interleaved channels into one sample, and returns mono input unchanged.
 */
#include "audio/pcm.hpp"

namespace corvalith::audio {

Pcm downmix_to_mono(const Pcm& pcm) {
    if (pcm.channels == 1) return pcm;
    Pcm mono{1, pcm.sample_rate, {}};
    const std::size_t frames = pcm.frames();
    const auto channels = static_cast<std::size_t>(pcm.channels);
    mono.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // A 32-bit sum holds the 16-bit channel values; division truncates toward zero, so stereo
        // 3 and -4 give -1 / 2 = 0.
        std::int32_t sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += pcm.samples[f * channels + c];
        mono.samples[f] = static_cast<std::int16_t>(sum / static_cast<std::int32_t>(channels));
    }
    return mono;
}

}  // namespace corvalith::audio
