// Owning handles for OpenAL sources and buffers, and the error check every engine call goes
// through. A handle deletes its object when it goes; it must go while the Engine that made the
// context is alive (the Engine, the cache and the voices are arranged so that it does).
//
// Event-loop thread only: OpenAL Soft keeps one error state per context, shared by all threads,
// so a call on another thread could make an al_check here fail, or swallow its failure.
#pragma once

#include <AL/al.h>

#include <cstddef>
#include <utility>

#include "audio/pcm.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

// Returns the pending OpenAL error as a failure naming `what`, or success.
Result<> al_check(const char* what);

class AlBuffer {
  public:
    AlBuffer() = default;
    static Result<AlBuffer> create();
    static Result<AlBuffer> from_pcm(const Pcm& pcm);
    AlBuffer(AlBuffer&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    AlBuffer& operator=(AlBuffer&& other) noexcept;
    AlBuffer(const AlBuffer&) = delete;
    AlBuffer& operator=(const AlBuffer&) = delete;
    ~AlBuffer();

    ALuint id() const { return id_; }
    // Replaces the content (only while no source has the buffer queued).
    Result<> fill(const Pcm& pcm);

  private:
    explicit AlBuffer(ALuint id) : id_(id) {}
    ALuint id_ = 0;
};

class AlSource {
  public:
    AlSource() = default;
    static Result<AlSource> create();
    AlSource(AlSource&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    AlSource& operator=(AlSource&& other) noexcept;
    AlSource(const AlSource&) = delete;
    AlSource& operator=(const AlSource&) = delete;
    ~AlSource();

    ALuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    ALint state() const;
    // Stops, detaches every buffer and deletes the source.
    void reset();

    // Sources alive in the process right now (the leak check of fire-and-forget sounds).
    static std::size_t live_count();

  private:
    explicit AlSource(ALuint id) : id_(id) {}
    ALuint id_ = 0;
};

}  // namespace corvalith::audio
