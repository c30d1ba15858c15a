// An internet stream playing on the engine: an HTTP transfer (HttpFetch) writes the body into a
// bounded ByteRing; a worker thread feeds it to an MP3 decoder and queues the PCM on an OpenAL
// source in a few rotating buffers. A looping stream fetches the URL again when the body ends
// (a radio that dropped the connection, a file that played out).
//
// Threads: start, the gain/pause/play calls and stop come from the event-loop thread; the worker
// owns the decoder and the buffer queue. A mutex orders the worker's restart after a buffer
// underrun against the player's pause and play. stop() (and the destructor) silence the source at
// once, then cancel the transfer and join the worker.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/al_objects.hpp"
#include "audio/byte_ring.hpp"
#include "audio/engine.hpp"
#include "audio/sound.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

class StreamVoice {
  public:
    struct Options {
        Looping looping = Looping::Yes;
        Paused paused = Paused::No;
        // How long start() waits for the first decoded audio before giving up.
        std::chrono::milliseconds first_audio_limit{8000};
    };

    // Returns once the first audio is queued; fails when the transfer or the decoding fails first,
    // or nothing decodable arrives within the limit.
    static Result<std::shared_ptr<StreamVoice>> start(std::shared_ptr<Engine> engine,
                                                      std::string url, Options options);
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;
    ~StreamVoice();

    Result<double> gain() const;
    Result<> set_gain(double gain);
    Result<> pause();
    Result<> play();
    void stop();

  private:
    enum class Phase { Starting, Playing, Failed };
    struct Round {
        bool had_audio = false;
        std::optional<std::string> error;
    };

    StreamVoice(std::shared_ptr<Engine> engine, std::string url, Options options);
    Result<> set_up();
    Result<> wait_for_start();
    void run();
    Round fetch_and_decode();
    bool queue_pcm(const std::vector<std::int16_t>& samples, int channels, int rate);
    void reclaim_processed();
    void play_unless_paused();
    void report_started();
    void report_failure(std::string reason);

    std::shared_ptr<Engine> engine_;
    std::string url_;
    Options options_;
    std::vector<AlBuffer> buffers_;  // declared before the source, which must go first
    AlSource source_;
    std::vector<ALuint> free_buffers_;    // worker only
    std::atomic<std::size_t> queued_{0};  // changed by the worker only
    int queued_channels_ = 0;             // worker only
    int queued_rate_ = 0;                 // worker only

    mutable std::mutex mutex_;
    std::condition_variable started_;
    Phase phase_ = Phase::Starting;
    std::string failure_;
    bool user_paused_ = false;
    std::shared_ptr<ByteRing> ring_;  // the current transfer's, to cancel it
    std::atomic<bool> stopping_{false};
    double gain_ = 1.0;
    std::thread worker_;
};

}  // namespace corvalith::audio
