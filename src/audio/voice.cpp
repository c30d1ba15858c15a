#include "audio/voice.hpp"

namespace corvalith::audio {
namespace {

Result<> place_source(ALuint id, const std::optional<Place>& place) {
    if (!place) {
        // Plain sounds follow the listener: no attenuation, no panning.
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
        return al_check("cannot set up a plain source");
    }
    alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(id, AL_POSITION, static_cast<ALfloat>(place->x), static_cast<ALfloat>(place->y),
               0.0f);
    return al_check("cannot place a source");
}

}  // namespace

Result<std::shared_ptr<Voice>> Voice::start(std::shared_ptr<Engine> engine,
                                            std::shared_ptr<AudioBuffer> buffer,
                                            std::optional<Place> place, Looping looping) {
    engine->collect();
    TRY_ASSIGN(AlSource source, AlSource::create());
    const ALuint id = source.id();
    TRY(place_source(id, place));
    alSourcei(id, AL_BUFFER, static_cast<ALint>(place ? buffer->mono() : buffer->plain()));
    alSourcei(id, AL_LOOPING, looping == Looping::Yes ? AL_TRUE : AL_FALSE);
    TRY(al_check("cannot attach a buffer"));
    alSourcePlay(id);
    TRY(al_check("cannot play a source"));
    return std::shared_ptr<Voice>(
        new Voice(std::move(engine), std::move(buffer), std::move(source)));
}

Voice::~Voice() {
    source_.reset();
}

Result<double> Voice::gain() const {
    return gain_;
}

Result<> Voice::set_gain(double gain) {
    if (!source_) return ok();
    alGetError();
    alSourcef(source_.id(), AL_GAIN, static_cast<ALfloat>(gain));
    TRY(al_check("cannot set the gain"));
    gain_ = gain;
    return ok();
}

Result<> Voice::pause() {
    if (!source_) return ok();
    alGetError();
    alSourcePause(source_.id());
    return al_check("cannot pause");
}

Result<> Voice::play() {
    if (!source_) return ok();
    alGetError();
    alSourcePlay(source_.id());
    return al_check("cannot play");
}

Result<> Voice::set_playback_position(double seconds) {
    if (!source_) return ok();
    alGetError();
    // Setting the offset of a stopped or initial source is kept for its next play.
    alSourcef(source_.id(), AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
    return al_check("cannot set the playback position");
}

void Voice::release(Looping looping) {
    if (!source_) return;
    if (looping == Looping::No) {
        engine_->linger(std::move(source_), buffer_);
        source_ = AlSource();
        return;
    }
    source_.reset();
}

}  // namespace corvalith::audio
