#include "audio/stream_voice.hpp"

#include <array>

#include "audio/http_fetch.hpp"
#include "audio/mp3_feed.hpp"

namespace corvalith::audio {
namespace {

constexpr std::size_t buffer_count = 8;
constexpr std::size_t frames_per_buffer = 4096;  // about 0.09 s at 44.1 kHz
constexpr std::size_t ring_capacity = 256 * 1024;
constexpr auto idle_wait = std::chrono::milliseconds(20);
constexpr auto read_wait = std::chrono::milliseconds(100);

}  // namespace

Result<std::shared_ptr<StreamVoice>> StreamVoice::start(std::shared_ptr<Engine> engine,
                                                        std::string url, Options options) {
    engine->collect();
    std::shared_ptr<StreamVoice> voice(new StreamVoice(std::move(engine), std::move(url), options));
    TRY(voice->set_up());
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

Result<> StreamVoice::wait_for_start() {
    std::unique_lock lock(mutex_);
    const bool decided = started_.wait_for(lock, options_.first_audio_limit,
                                           [&] { return phase_ != Phase::Starting; });
    if (!decided) return fail("no audio arrived in time");
    if (phase_ == Phase::Failed) return fail(failure_);
    return ok();
}

void StreamVoice::stop() {
    if (stopping_.exchange(true)) return;
    {
        std::lock_guard lock(mutex_);
        if (source_) alSourceStop(source_.id());
        if (ring_) ring_->cancel();
    }
    if (worker_.joinable()) worker_.join();
    source_.reset();
    buffers_.clear();
}

Result<double> StreamVoice::gain() const {
    return gain_;
}

Result<> StreamVoice::set_gain(double gain) {
    if (stopping_) return ok();
    alGetError();
    alSourcef(source_.id(), AL_GAIN, static_cast<ALfloat>(gain));
    TRY(al_check("cannot set the stream's gain"));
    gain_ = gain;
    return ok();
}

Result<> StreamVoice::pause() {
    std::lock_guard lock(mutex_);
    user_paused_ = true;
    if (stopping_) return ok();
    alGetError();
    alSourcePause(source_.id());
    return al_check("cannot pause the stream");
}

Result<> StreamVoice::play() {
    std::lock_guard lock(mutex_);
    user_paused_ = false;
    if (stopping_) return ok();
    // A stopped source ran dry: the worker restarts it once fresh audio is queued, so that it
    // does not replay buffers that have been heard already.
    const ALint state = source_.state();
    if (state != AL_PAUSED && !(state == AL_INITIAL && queued_ > 0)) return ok();
    alGetError();
    alSourcePlay(source_.id());
    return al_check("cannot play the stream");
}

void StreamVoice::report_started() {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Starting) return;
    phase_ = Phase::Playing;
    started_.notify_all();
}

void StreamVoice::report_failure(std::string reason) {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Starting) return;
    phase_ = Phase::Failed;
    failure_ = std::move(reason);
    started_.notify_all();
}

void StreamVoice::run() {
    for (;;) {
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
        const std::size_t want =
            channels > 0 ? frames_per_buffer * static_cast<std::size_t>(channels) : 0;
        auto out = decoder->decode(pcm, want > pcm.size() ? want - pcm.size() : 4096);
        if (!out) {
            round.error = out.error().message();
            break;
        }
        if (out->new_format) {
            if (!pcm.empty() && queue_pcm(pcm, channels, rate)) round.had_audio = true;
            pcm.clear();
            channels = decoder->channels();
            rate = decoder->rate();
            continue;
        }
        if (channels > 0 && pcm.size() >= want) {
            if (queue_pcm(pcm, channels, rate)) round.had_audio = true;
            pcm.clear();
        }
        if (!out->need_more) continue;
        const auto read = ring->read(bytes, read_wait);
        if (read.count > 0) {
            if (auto fed = decoder->feed({bytes.data(), read.count}); !fed) {
                round.error = fed.error().message();
                break;
            }
        } else if (read.ended) {
            if (channels > 0 && !pcm.empty() && queue_pcm(pcm, channels, rate))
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

void StreamVoice::reclaim_processed() {
    ALint processed = 0;
    alGetSourcei(source_.id(), AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint id = 0;
        alSourceUnqueueBuffers(source_.id(), 1, &id);
        if (id == 0) break;
        free_buffers_.push_back(id);
        --queued_;
    }
}

// Waits for a free buffer, fills it and queues it; false when the stream is being stopped.
bool StreamVoice::queue_pcm(const std::vector<std::int16_t>& samples, int channels, int rate) {
    if (channels != 1 && channels != 2) return false;
    // Buffers of one queue must share a format: let the old ones play out first.
    const bool format_changes =
        queued_ > 0 && (channels != queued_channels_ || rate != queued_rate_);
    for (;;) {
        if (stopping_) return false;
        reclaim_processed();
        if (!free_buffers_.empty() && !(format_changes && queued_ > 0)) break;
        std::this_thread::sleep_for(idle_wait);
    }
    // A source that ran dry counts everything queued on it as played; whatever is left from
    // before the underrun must go now, or the restart would replay it.
    if (source_.state() == AL_STOPPED) reclaim_processed();
    const ALuint id = free_buffers_.back();
    free_buffers_.pop_back();
    alBufferData(id, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), rate);
    alSourceQueueBuffers(source_.id(), 1, &id);
    ++queued_;
    queued_channels_ = channels;
    queued_rate_ = rate;
    report_started();
    play_unless_paused();
    return true;
}

// Starts the source after the first buffer and again after it ran dry (stale buffers already
// reclaimed), unless the player paused.
void StreamVoice::play_unless_paused() {
    std::lock_guard lock(mutex_);
    if (user_paused_ || stopping_ || queued_ == 0) return;
    const ALint state = source_.state();
    if (state == AL_PLAYING || state == AL_PAUSED) return;
    alSourcePlay(source_.id());
}

}  // namespace corvalith::audio
