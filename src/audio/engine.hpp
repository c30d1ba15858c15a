// The audio engine: one OpenAL Soft device and context (HRTF requested, short output periods), the
// listener, the positional sources placed around it, and the sources that were released while
// still playing and linger until they end.
//
// OpenAL Soft picks its backend itself (ALSOFT_DRIVERS, ALSOFT_CONF); "null" needs no sound card.
// One Engine at a time per process: its context is made the process-wide current one.
//
// The listener's cell is kept here as 64-bit integers; OpenAL's own listener stays at the origin
// and every positional source is placed relative to it (see placement.hpp), so moving the listener
// moves every placed source, lingering ones included.
//
// Thread rules: every call, and every OpenAL call anywhere in the audio layer, comes from the
// event-loop thread. OpenAL Soft keeps one error state per context, not per thread, so a call on
// another thread could make this thread's next error check fail (or hide a failure). Stream
// workers only decode. Every AudioBuffer and AlSource must be gone before the Engine goes: holders
// of those keep a shared_ptr<Engine>.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "audio/al_objects.hpp"
#include "audio/audio_buffer.hpp"
#include "audio/output_period.hpp"
#include "audio/placement.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

class Engine {
  public:
    static Result<std::shared_ptr<Engine>> create();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // For the start-up log, e.g. "OpenAL Soft version 1.19.1, HRTF on, 44100 Hz, update period 256
    // frames (5.8 ms)".
    std::string description() const;
    // "1.19.1"
    const std::string& version() const { return version_; }
    bool hrtf_enabled() const { return hrtf_enabled_; }
    // The output frequency and period the device granted.
    const OutputTiming& output() const { return output_; }

    // The listener at (x, y, 0); its orientation stays OpenAL's default (facing -z, up +y), so
    // positive x is to the right. Moves every placed source to its new offset.
    Result<> set_listener(Cell at);
    Cell listener() const { return listener_; }

    // Places a source at a cell, relative to the listener, and keeps it placed as the listener
    // moves until unplace(), or until the source lingers to its end.
    Result<> place(ALuint source, Cell at);
    void unplace(ALuint source);

    // At most this many fire-and-forget sounds (released while playing) linger at once, well
    // below the context's 1,088 sources: a flood of server sounds costs at most this many voices.
    // Sounds the program holds (loops, ambiences, music, streams) are counted apart and never
    // taken.
    static constexpr std::size_t kVoiceLimit = 256;

    // A source for a new sound: a new one while fewer than kVoiceLimit sounds linger, else the
    // source of the oldest lingering sound, stopped and cleared (it is stolen). When OpenAL has no
    // source left, a lingering one is taken all the same; empty when there is none either.
    std::optional<AlSource> acquire_source();

    // Keeps a released, still-playing source (and the buffer it plays) until it has played to its
    // end; collect() then deletes it.
    void linger(AlSource source, std::shared_ptr<AudioBuffer> buffer);
    // Deletes lingering sources that have ended. Cheap: one state query per lingering source.
    // Every play calls it; the game loop may call it too.
    void collect();
    // Fire-and-forget voices still playing (never more than kVoiceLimit).
    std::size_t lingering() const { return lingering_.size(); }
    // Lingering voices stopped so far to make room for a new sound.
    std::size_t stolen() const { return stolen_; }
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
    // Stops the oldest lingering sound and hands over its source, cleared for a new buffer.
    AlSource steal_oldest();

    std::unique_ptr<Handles> handles_;
    std::string renderer_;
    std::string version_;
    bool hrtf_enabled_ = false;
    std::string hrtf_status_;
    OutputTiming output_;
    Cell listener_;
    std::unordered_map<ALuint, Cell> placed_;  // by source; lingering ones included
    std::deque<Lingering> lingering_;          // oldest first
    std::size_t stolen_ = 0;
};

}  // namespace corvalith::audio
