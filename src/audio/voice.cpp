/*
 * Starts, controls and ends a single OpenAL source that plays a cached buffer. start takes a
 * source from the engine, either places it at a cell or makes it follow the listener, attaches the
 * matching buffer, sets looping and plays it. Every OpenAL call is preceded by alGetError(), which
 * clears the pending error, so the al_check that follows reports only that call's failure. Once
 * the source is gone, every control method returns at its first check.
 */
#include "audio/voice.hpp"

namespace corvalith::audio {
namespace {

// Plain sounds follow the listener: no attenuation, no panning.
Result<> follow_listener(ALuint id) {
    // Clears any earlier error so al_check judges only the two calls below.
    alGetError();
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return al_check("cannot set up a plain source");
}

}  // namespace

Result<std::shared_ptr<Voice>> Voice::start(std::shared_ptr<Engine> engine,
                                            std::shared_ptr<AudioBuffer> buffer,
                                            std::optional<Cell> place, Looping looping) {
    std::optional<AlSource> source = engine->acquire_source();
    // An empty pointer with success: no source to give is not an error, and the caller gets no
    // voice.
    if (!source) return std::shared_ptr<Voice>();
    // The id is read before the source is moved into the voice.
    const ALuint id = source->id();
    // The voice is built before the setup steps, so an early return from any TRY below destroys
    // it, and its destructor drops the source.
    std::shared_ptr<Voice> voice(new Voice(engine, buffer, std::move(*source)));
    if (place)
        TRY(engine->place(id, *place));
    else
        TRY(follow_listener(id));
    alGetError();
    // A placed sound plays the mono down-mix and any other plays the plain buffer.
    alSourcei(id, AL_BUFFER, static_cast<ALint>(place ? buffer->mono() : buffer->plain()));
    alSourcei(id, AL_LOOPING, looping == Looping::Yes ? AL_TRUE : AL_FALSE);
    TRY(al_check("cannot attach a buffer"));
    alSourcePlay(id);
    TRY(al_check("cannot play a source"));
    return voice;
}

Voice::~Voice() {
    drop_source();
}

void Voice::drop_source() {
    if (!source_) return;
    engine_->unplace(source_.id());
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
    // Stored only after OpenAL accepted it, so gain() reports the last value that took effect.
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
    // alSourcePlay would restart a playing source from its beginning.
    if (source_.state() == AL_PLAYING) return ok();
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

Result<double> Voice::playback_position() const {
    // With no source, the position reads as 0 seconds.
    if (!source_) return 0.0;
    alGetError();
    ALfloat seconds = 0;
    alGetSourcef(source_.id(), AL_SEC_OFFSET, &seconds);
    TRY(al_check("cannot read the playback position"));
    return static_cast<double>(seconds);
}

void Voice::release(Looping looping) {
    if (!source_) return;
    if (looping == Looping::No) {
        // The engine keeps it placed while it lingers.
        engine_->linger(std::move(source_), buffer_);
        // Leaves the voice without a source, so every later call returns at its first check.
        source_ = AlSource();
        return;
    }
    // Looping sounds, and any release with Looping::Yes, stop at once.
    drop_source();
}

}  // namespace corvalith::audio
