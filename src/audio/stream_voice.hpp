// An internet stream playing on the engine: an HTTP transfer (HttpFetch) writes the body into a
// bounded ByteRing; a worker thread feeds it to an MP3 decoder and hands the PCM over in blocks;
// the event-loop thread queues the blocks on an OpenAL source in a few rotating buffers
// (service(), which SoundManager::update runs on every pass of the loop). A looping stream fetches
// the URL again when the body ends (a radio that dropped the connection, a file that played out).
//
// Threads: every OpenAL call is made on the event-loop thread (start, service, the gain, pause and
// play calls, stop), because OpenAL Soft keeps one error state per context and a call on the
// worker could make the loop's next error check fail. The worker makes no OpenAL call: it only
// decodes into the block queue, which a mutex guards. stop() (and the destructor) silence the
// source at once, then cancel the transfer and join the worker.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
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

    // Moves decoded blocks into free buffers, and starts the source after the first block and
    // again after it ran dry, unless the player paused. Cheap when there is nothing to do.
    Result<> service();

    Result<double> gain() const;
    Result<> set_gain(double gain);
    Result<> pause();
    Result<> play();
    void stop();

    // Buffers on the source, as OpenAL reports them (0 once stopped).
    std::size_t queued_buffers() const;

  private:
    enum class Phase { Starting, Playing, Failed };
    struct Round {
        bool had_audio = false;
        std::optional<std::string> error;
    };
    struct Block {
        std::vector<std::int16_t> samples;
        int channels = 0;
        int rate = 0;
    };

    StreamVoice(std::shared_ptr<Engine> engine, std::string url, Options options);
    Result<> set_up();
    Result<> wait_for_start();

    // Event-loop thread.
    void reclaim(std::size_t count);
    std::size_t processed() const;
    Result<> queue_ready_blocks();
    std::optional<Block> next_block(bool format_may_change);

    // Worker thread.
    void run();
    Round fetch_and_decode();
    bool hand_over(std::vector<std::int16_t>& samples, int channels, int rate);
    void report_failure(std::string reason);

    std::shared_ptr<Engine> engine_;
    std::string url_;
    Options options_;

    // Event-loop thread only.
    std::vector<AlBuffer> buffers_;  // declared before the source, which must go first
    AlSource source_;
    std::vector<ALuint> free_buffers_;
    std::size_t queued_ = 0;
    int queued_channels_ = 0;
    int queued_rate_ = 0;
    bool user_paused_ = false;
    double gain_ = 1.0;

    // Shared with the worker, under the mutex.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> ready_;
    Phase phase_ = Phase::Starting;
    std::string failure_;
    std::shared_ptr<ByteRing> ring_;  // the current transfer's, to cancel it
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace corvalith::audio
