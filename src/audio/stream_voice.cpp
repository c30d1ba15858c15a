/*
 * Plays an internet MP3 stream through one listener-relative OpenAL source, fed from a fixed pool
 * of buffers. A worker thread in run() fetches the URL into a byte ring and decodes it. It hands
 * blocks of about frames_per_buffer frames to ready_, blocking while ready_limit blocks wait. The
 * event-loop thread calls service(), which unqueues played buffers, fills free ones from ready_
 * and starts the source again. mutex_ and changed_ coordinate ready_, phase_, failure_ and ring_
 * between the two threads. start() runs set_up() before starting the worker, then blocks until a
 * buffer is queued, a failure is reported or first_audio_limit passes.
 */
#include "audio/stream_voice.hpp"

#include <algorithm>
#include <array>

#include "audio/http_fetch.hpp"
#include "audio/mp3_feed.hpp"

namespace corvalith::audio {
namespace {

// With eight buffers of 4096 frames, at most 32768 frames are queued, about 0.74 s at 44.1 kHz.
constexpr std::size_t buffer_count = 8;
constexpr std::size_t frames_per_buffer = 4096;  // about 0.09 s at 44.1 kHz
constexpr std::size_t ready_limit = 4;           // decoded blocks waiting for a free buffer
constexpr std::size_t ring_capacity = 256 * 1024;
// Bounds each blocking ring read, so the worker checks stopping_ again at least this often.
constexpr auto read_wait = std::chrono::milliseconds(100);
constexpr auto start_poll = std::chrono::milliseconds(5);

}  // namespace

Result<std::shared_ptr<StreamVoice>> StreamVoice::start(std::shared_ptr<Engine> engine,
                                                        std::string url, Options options) {
    // Ended fire-and-forget sources are collected before this voice creates its own source.
    engine->collect();
    std::shared_ptr<StreamVoice> voice(new StreamVoice(std::move(engine), std::move(url), options));
    TRY(voice->set_up());
    // The worker holds a raw pointer, so it does not keep the voice alive. stop(), which the
    // destructor also calls, joins it before the object goes.
    voice->worker_ = std::thread([raw = voice.get()] { raw->run(); });
    if (auto started = voice->wait_for_start(); !started) {
        voice->stop();
        return fail(started.error());
    }
    return voice;
}

StreamVoice::StreamVoice(std::shared_ptr<Engine> engine, std::string url, Options options)
    : engine_(std::move(engine)),
      url_(std::move(url)),
      options_(options),
      user_paused_(options.paused == Paused::Yes) {}

StreamVoice::~StreamVoice() {
    stop();
}

Result<> StreamVoice::set_up() {
    TRY_ASSIGN(source_, AlSource::create());
    // A relative source at the origin sits on the listener wherever it moves.
    alSourcei(source_.id(), AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_.id(), AL_POSITION, 0.0f, 0.0f, 0.0f);
    TRY(al_check("cannot set up a stream source"));
    for (std::size_t i = 0; i < buffer_count; ++i) {
        TRY_ASSIGN(AlBuffer buffer, AlBuffer::create());
        free_buffers_.push_back(buffer.id());
        buffers_.push_back(std::move(buffer));
    }
    return ok();
}

// Feeds the source from this thread while the worker fetches and decodes the first audio.
Result<> StreamVoice::wait_for_start() {
    // Runs service() on this thread while the worker fetches, so the first block reaching ready_
    // is queued and started here.
    const auto deadline = std::chrono::steady_clock::now() + options_.first_audio_limit;
    for (;;) {
        TRY(service());
        std::unique_lock lock(mutex_);
        if (queued_ > 0) {
            phase_ = Phase::Playing;
            return ok();
        }
        if (phase_ == Phase::Failed) return fail(failure_);
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return fail("no audio arrived in time");
        // Wakes early when a block is ready or the worker failed; otherwise it polls every 5 ms,
        // never past the deadline.
        changed_.wait_until(lock, std::min(deadline, now + start_poll),
                            [&] { return !ready_.empty() || phase_ == Phase::Failed; });
    }
}

void StreamVoice::stop() {
    // exchange makes every call after the first return at once, including the destructor's call
    // after StreamSound::release.
    if (stopping_.exchange(true)) return;
    {
        std::lock_guard lock(mutex_);
        // Cancelling the ring ends the worker's blocking read, and the notify below wakes a worker
        // waiting for room in hand_over.
        if (ring_) ring_->cancel();
    }
    changed_.notify_all();
    if (source_) alSourceStop(source_.id());
    // The worker is joined before the source and buffers are freed, and the source goes before the
    // buffers, because OpenAL refuses to delete buffers still queued on a source.
    if (worker_.joinable()) worker_.join();
    source_.reset();
    buffers_.clear();
    free_buffers_.clear();
    queued_ = 0;
}

Result<double> StreamVoice::gain() const {
    return gain_;
}

Result<> StreamVoice::set_gain(double gain) {
    // After stop, the call succeeds without touching OpenAL, and gain_ keeps its old value.
    if (stopping_) return ok();
    alGetError();
    alSourcef(source_.id(), AL_GAIN, static_cast<ALfloat>(gain));
    TRY(al_check("cannot set the stream's gain"));
    gain_ = gain;
    return ok();
}

Result<> StreamVoice::pause() {
    // Recorded first, so the choice also holds for sources that service() starts later.
    user_paused_ = true;
    if (stopping_) return ok();
    alGetError();
    alSourcePause(source_.id());
    return al_check("cannot pause the stream");
}

Result<> StreamVoice::play() {
    user_paused_ = false;
    if (stopping_) return ok();
    // A source with nothing queued yet is started by service() once audio arrives.
    const ALint state = source_.state();
    // Only a paused source, or an initial one that already has audio queued, is started here; a
    // stopped one is rewound and started by service().
    if (state != AL_PAUSED && !(state == AL_INITIAL && queued_ > 0)) return ok();
    alGetError();
    alSourcePlay(source_.id());
    return al_check("cannot play the stream");
}

Result<> StreamVoice::service() {
    if (stopping_ || !source_) return ok();
    const ALuint id = source_.id();
    alGetError();
    // A source that ran dry has played everything queued on it. Rewound, it is initial again, so
    // that what is queued next counts as unplayed (a stopped source counts all its buffers as
    // processed) and the restart does not replay what was heard.
    ALint state = source_.state();
    // A stopped source counts every buffer as processed, so all of them are reclaimed by count.
    if (state == AL_STOPPED) {
        reclaim(queued_);
        alSourceRewind(id);
        state = AL_INITIAL;
    } else {
        reclaim(processed());
    }
    const std::size_t before = queued_;
    TRY(queue_ready_blocks());
    // It may have run dry while the fresh blocks were queued: then only those are left to play.
    if (state == AL_PLAYING && queued_ > before && source_.state() == AL_STOPPED) {
        reclaim(before);
        alSourceRewind(id);
        state = AL_INITIAL;
    }
    // Only an initial source is started, so a playing source or one the user paused is left as it
    // is.
    if (!user_paused_ && queued_ > 0 && state == AL_INITIAL) alSourcePlay(id);
    return al_check("cannot feed the stream");
}

std::size_t StreamVoice::queued_buffers() const {
    if (!source_) return 0;
    ALint count = 0;
    alGetSourcei(source_.id(), AL_BUFFERS_QUEUED, &count);
    // A failed query that leaves the count negative reads as zero.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t StreamVoice::processed() const {
    ALint count = 0;
    alGetSourcei(source_.id(), AL_BUFFERS_PROCESSED, &count);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

void StreamVoice::reclaim(std::size_t count) {
    for (; count > 0 && queued_ > 0; --count) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_.id(), 1, &buffer);
        // A zero id means nothing was unqueued, so the loop stops without changing queued_.
        if (buffer == 0) return;
        free_buffers_.push_back(buffer);
        --queued_;
    }
}

Result<> StreamVoice::queue_ready_blocks() {
    while (!free_buffers_.empty()) {
        // Buffers of one queue must share a format: a new one waits until the old ones played.
        auto block = next_block(queued_ == 0);
        if (!block) break;
        const ALuint buffer = free_buffers_.back();
        free_buffers_.pop_back();
        alBufferData(buffer, block->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     block->samples.data(),
                     static_cast<ALsizei>(block->samples.size() * sizeof(std::int16_t)),
                     block->rate);
        alSourceQueueBuffers(source_.id(), 1, &buffer);
        ++queued_;
        // Remembered so next_block can compare the next block's format against what is queued.
        queued_channels_ = block->channels;
        queued_rate_ = block->rate;
    }
    return al_check("cannot queue the stream's audio");
}

std::optional<StreamVoice::Block> StreamVoice::next_block(bool format_may_change) {
    std::unique_lock lock(mutex_);
    if (ready_.empty()) return std::nullopt;
    const Block& front = ready_.front();
    if (!format_may_change && (front.channels != queued_channels_ || front.rate != queued_rate_))
        return std::nullopt;
    Block block = std::move(ready_.front());
    ready_.pop_front();
    // Unlocks before notifying; the notify wakes a worker waiting for room in hand_over.
    lock.unlock();
    changed_.notify_all();
    return block;
}

void StreamVoice::report_failure(std::string reason) {
    {
        std::lock_guard lock(mutex_);
        // Only the first failure during start-up is recorded. Once the phase is Playing, a later
        // failing round ends the worker without a report.
        if (phase_ != Phase::Starting) return;
        phase_ = Phase::Failed;
        failure_ = std::move(reason);
    }
    changed_.notify_all();
}

void StreamVoice::run() {
    for (;;) {
        // A looping stream fetches the URL again each time a round ends; a round without audio
        // ends the loop.
        Round round = fetch_and_decode();
        if (stopping_) return;
        if (!round.had_audio) {
            report_failure(round.error.value_or("the address gave no MP3 audio"));
            return;
        }
        if (options_.looping == Looping::No) return;
    }
}

StreamVoice::Round StreamVoice::fetch_and_decode() {
    Round round;
    auto decoder = Mp3Feed::create();
    if (!decoder) {
        round.error = decoder.error().message();
        return round;
    }
    // A fresh ring each round. Publishing it under the lock lets stop() cancel it, and the
    // stopping_ check keeps a ring from being published after stop() has cancelled the old one.
    auto ring = std::make_shared<ByteRing>(ring_capacity);
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return round;
        ring_ = ring;
    }
    auto fetch = HttpFetch::start(url_, ring);
    std::vector<std::int16_t> pcm;
    int channels = 0;
    int rate = 0;
    std::array<std::uint8_t, 16384> bytes{};
    while (!stopping_) {
        // want stays 0 until the format is known, so the decoder is asked for 4096 samples.
        // Example: in stereo, want is 8192, and with 3000 samples held it asks for 5192.
        const std::size_t want =
            channels > 0 ? frames_per_buffer * static_cast<std::size_t>(channels) : 0;
        auto out = decoder->decode(pcm, want > pcm.size() ? want - pcm.size() : 4096);
        if (!out) {
            round.error = out.error().message();
            break;
        }
        if (out->new_format) {
            // Samples of the old format go out as a block of their own before the new format is
            // adopted.
            if (!pcm.empty() && hand_over(pcm, channels, rate)) round.had_audio = true;
            pcm.clear();
            channels = decoder->channels();
            rate = decoder->rate();
            continue;
        }
        if (channels > 0 && pcm.size() >= want) {
            if (hand_over(pcm, channels, rate)) round.had_audio = true;
            pcm.clear();
        }
        // Bytes are read from the ring only when the decoder asks for more input.
        if (!out->need_more) continue;
        const auto read = ring->read(bytes, read_wait);
        if (read.count > 0) {
            if (auto fed = decoder->feed({bytes.data(), read.count}); !fed) {
                round.error = fed.error().message();
                break;
            }
        } else if (read.ended) {
            if (channels > 0 && !pcm.empty() && hand_over(pcm, channels, rate))
                round.had_audio = true;
            round.error = read.error;
            break;
        }
    }
    {
        std::lock_guard lock(mutex_);
        ring_.reset();
    }
    return round;  // the fetch is cancelled and joined here
}

// Waits for room in the block queue and moves the samples there; false when the stream is being
// stopped or the format cannot be played.
bool StreamVoice::hand_over(std::vector<std::int16_t>& samples, int channels, int rate) {
    // Only mono and stereo are handed over; other channel counts are never queued.
    if (channels != 1 && channels != 2) return false;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || ready_.size() < ready_limit; });
        if (stopping_) return false;
        ready_.push_back({std::move(samples), channels, rate});
    }
    // Resets the moved-from vector to a known empty state for the caller's next samples.
    samples = {};
    changed_.notify_all();
    return true;
}

}  // namespace corvalith::audio
