// A decoded sound held by the engine: the buffer as decoded and, for multi-channel files, a mono
// down-mix for positional use (OpenAL places only mono sources). Immutable once made and shared
// by the cache and every voice playing it; the last owner deletes the OpenAL buffers, which must
// happen while the Engine lives (voices hold the Engine, the cache lives inside the SoundManager
// that holds it too).
#pragma once

#include <memory>

#include "audio/al_objects.hpp"
#include "audio/pcm.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

class AudioBuffer {
  public:
    static Result<std::shared_ptr<AudioBuffer>> create(const Pcm& pcm);

    ALuint plain() const { return plain_.id(); }
    ALuint mono() const { return mono_.id() != 0 ? mono_.id() : plain_.id(); }
    double seconds() const { return seconds_; }

  private:
    AudioBuffer(AlBuffer plain, AlBuffer mono, double seconds)
        : plain_(std::move(plain)), mono_(std::move(mono)), seconds_(seconds) {}

    AlBuffer plain_;
    AlBuffer mono_;  // empty when the plain buffer is mono already
    double seconds_ = 0;
};

}  // namespace corvalith::audio
