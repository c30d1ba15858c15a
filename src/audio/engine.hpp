// The audio engine: one OpenAL Soft device and context (HRTF requested), the listener, and the
// sources that were released while still playing and linger until they end.
//
// OpenAL Soft picks its backend itself (ALSOFT_DRIVERS, ALSOFT_CONF); "null" needs no sound card.
// One Engine at a time per process: its context is made the process-wide current one.
//
// Thread rules: create, set_listener, linger and collect are for the event-loop thread. Stream
// workers only use their own sources. Every AudioBuffer and AlSource must be gone before the
// Engine goes: holders of those keep a shared_ptr<Engine>.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "audio/al_objects.hpp"
#include "audio/audio_buffer.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

class Engine {
  public:
    static Result<std::shared_ptr<Engine>> create();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // For the start-up log, e.g. "OpenAL Soft version 1.19.1, HRTF on".
    std::string description() const;
    // "1.19.1"
    const std::string& version() const { return version_; }
    bool hrtf_enabled() const { return hrtf_enabled_; }

    // The listener at (x, y, 0); its orientation stays OpenAL's default (facing -z, up +y), so
    // positive x is to the right.
    Result<> set_listener(double x, double y);

    // Keeps a released, still-playing source (and the buffer it plays) until it has played to its
    // end; collect() then deletes it.
    void linger(AlSource source, std::shared_ptr<AudioBuffer> buffer);
    // Deletes lingering sources that have ended. Cheap: one state query per lingering source.
    // Every play calls it; the game loop may call it too.
    void collect();
    std::size_t lingering() const { return lingering_.size(); }
    // Sources alive in the process, lingering or owned by sounds and streams.
    static std::size_t live_sources() { return AlSource::live_count(); }

  private:
    struct Handles;
    // The buffer is declared first so that the source, which plays it, is deleted first.
    struct Lingering {
        std::shared_ptr<AudioBuffer> buffer;
        AlSource source;
    };

    explicit Engine(std::unique_ptr<Handles> handles);
    void describe();

    std::unique_ptr<Handles> handles_;
    std::string renderer_;
    std::string version_;
    bool hrtf_enabled_ = false;
    std::string hrtf_status_;
    std::vector<Lingering> lingering_;
};

}  // namespace corvalith::audio
