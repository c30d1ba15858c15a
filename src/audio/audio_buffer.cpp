/*
 * Builds an AudioBuffer from decoded PCM: more than two channels are down-mixed to mono first,
 * stereo also gets a mono buffer, and any OpenAL failure returns early.
 */
#include "audio/audio_buffer.hpp"

namespace corvalith::audio {

Result<std::shared_ptr<AudioBuffer>> AudioBuffer::create(const Pcm& pcm) {
    // More than stereo: the down-mix serves plain and positional playback alike.
    if (pcm.channels > 2) return create(downmix_to_mono(pcm));
    // Frames over rate: 88200 frames at 44100 Hz give 2.0 seconds.
    const double seconds = static_cast<double>(pcm.frames()) / static_cast<double>(pcm.sample_rate);
    TRY_ASSIGN(AlBuffer plain, AlBuffer::from_pcm(pcm));
    AlBuffer mono;
    if (pcm.channels == 2) {
        TRY_ASSIGN(AlBuffer made, AlBuffer::from_pcm(downmix_to_mono(pcm)));
        mono = std::move(made);
    }
    return std::shared_ptr<AudioBuffer>(
        new AudioBuffer(std::move(plain), std::move(mono), seconds));
}

}  // namespace corvalith::audio
