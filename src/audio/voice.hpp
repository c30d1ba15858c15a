// One playing sound in the engine: an OpenAL source playing a cached buffer, plainly or at a place
// in the plane of the map. A Voice keeps its Engine and its buffer alive while its source exists.
//
// The gain is kept as the double the caller set and reported back exactly (OpenAL stores a float),
// so volume steps of 0.1 give the same values on every platform.
//
// Event-loop thread only.
#pragma once

#include <memory>
#include <optional>

#include "audio/al_objects.hpp"
#include "audio/audio_buffer.hpp"
#include "audio/engine.hpp"
#include "audio/sound.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

class Voice {
  public:
    // Starts playing at once. With a place, the mono down-mix is placed at the cell, relative to
    // the listener, and follows the listener's moves. No voice (nullptr) when the engine has no
    // source to give (see Engine::acquire_source): the sound stays silent.
    static Result<std::shared_ptr<Voice>> start(std::shared_ptr<Engine> engine,
                                                std::shared_ptr<AudioBuffer> buffer,
                                                std::optional<Cell> place, Looping looping);
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    ~Voice();

    Result<double> gain() const;
    Result<> set_gain(double gain);
    Result<> pause();
    // Leaves a playing sound alone (the game plays every ambience on every tick), resumes a paused
    // one where it was, and starts a stopped one again from its playback position.
    Result<> play();
    Result<> set_playback_position(double seconds);
    Result<double> playback_position() const;

    // Ends this owner's hold: a playing non-looping sound is handed to the Engine to play to its
    // end; anything else stops now. Later calls do nothing.
    void release(Looping looping);

  private:
    Voice(std::shared_ptr<Engine> engine, std::shared_ptr<AudioBuffer> buffer, AlSource source)
        : engine_(std::move(engine)), buffer_(std::move(buffer)), source_(std::move(source)) {}
    // Deletes the source now (unplacing it first, before its id can be reused).
    void drop_source();

    // Order matters: the source goes first, then the buffer it plays, then the engine.
    std::shared_ptr<Engine> engine_;
    std::shared_ptr<AudioBuffer> buffer_;
    AlSource source_;
    double gain_ = 1.0;
};

}  // namespace corvalith::audio
