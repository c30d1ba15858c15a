/*
 * Wraps an internet stream's StreamVoice in a StreamSound that stops it when released. The manager
 * keeps only weak pointers to these voices, which update() services each pass. start_stream turns
 * the player's URL entry into spoken text, and the volume steps save the gain they set.
 * SoundManager::play_stream starts a voice and records it. update() collects ended engine voices,
 * logs the voice counts, prunes expired streams and feeds the live ones. Dropping the last
 * StreamSound lets its entry expire.
 */
#include "audio/stream.hpp"

#include <algorithm>

#include "audio/stream_voice.hpp"
#include "config/stored_volume.hpp"
#include "core/log.hpp"

namespace corvalith::audio {
namespace {

constexpr double volume_step = 0.1;

// Stores the gain read back from the stream rather than the value asked for, so the saved value is
// what the voice holds.
Result<> store_gain(StreamSound& stream, config::Settings& settings) {
    TRY_ASSIGN(double gain, stream.gain());
    settings.set("stream_volume", config::format_volume(gain));
    return ok();
}

}  // namespace

StreamSound::StreamSound(std::shared_ptr<StreamVoice> voice) : voice_(std::move(voice)) {}

StreamSound& StreamSound::operator=(StreamSound&& other) noexcept {
    if (this != &other) {
        release();
        voice_ = std::move(other.voice_);
    }
    return *this;
}

StreamSound::~StreamSound() {
    release();
}

Result<double> StreamSound::gain() const {
    // A released stream reports 1.0, and set_gain on it is dropped rather than remembered, unlike
    // Sound.
    return voice_ ? voice_->gain() : Result<double>(1.0);
}
Result<> StreamSound::set_gain(double gain) {
    return voice_ ? voice_->set_gain(gain) : ok();
}
Result<> StreamSound::pause() {
    return voice_ ? voice_->pause() : ok();
}
Result<> StreamSound::play() {
    return voice_ ? voice_->play() : ok();
}

// Stops the voice before dropping the handle, so the stream ends even if the manager's weak
// pointer could still lock it.
void StreamSound::release() {
    if (!voice_) return;
    voice_->stop();
    voice_.reset();
}

Result<StreamSound> SoundManager::play_stream(const std::string& url, Looping looping,
                                              Paused paused) {
    StreamVoice::Options options;
    options.looping = looping;
    options.paused = paused;
    TRY_ASSIGN(auto voice, StreamVoice::start(engine_, url, options));
    // A weak pointer only: the manager never keeps a stream alive, and an expired entry is pruned
    // in update().
    streams_.push_back(voice);
    return StreamSound(std::move(voice));
}

Result<> SoundManager::update() {
    // Order of work: ended voices are collected, the counts are logged, expired streams are
    // pruned, then live streams are fed. An error from one stream's service() ends this pass
    // before the streams after it.
    engine_->collect();
    log_voices();
    std::erase_if(streams_, [](const auto& stream) { return stream.expired(); });
    for (const auto& weak : streams_) {
        // The lock can still fail if the last owner let go since the pruning above.
        if (auto stream = weak.lock()) TRY(stream->service());
    }
    return ok();
}

std::size_t SoundManager::live_streams() const {
    return static_cast<std::size_t>(std::count_if(
        streams_.begin(), streams_.end(), [](const auto& stream) { return !stream.expired(); }));
}

Result<std::optional<std::string>> start_stream(SoundManager& sounds,
                                                std::optional<StreamSound>& slot,
                                                config::Settings& settings,
                                                const std::string& url) {
    // An empty entry never reaches the network.
    if (url.empty()) return std::optional<std::string>("Canceled");
    // play_stream blocks until first audio arrives or it fails, so the old stream in the slot
    // keeps playing meanwhile and stays there when the new one fails.
    auto started = sounds.play_stream(url, Looping::Yes, Paused::No);
    if (!started) {
        log::get("audio::sound")->info("The stream did not play: {}", started.error().message());
        return std::optional<std::string>("Could not play the stream: " +
                                          started.error().message());
    }
    // Resetting first stops the old stream before the new one takes the slot.
    slot.reset();
    slot.emplace(std::move(*started));
    // Anything but a number keeps the default gain.
    if (auto volume = config::stored_volume(settings, "stream_volume", *log::get("audio::sound")))
        TRY(slot->set_gain(*volume));
    return std::optional<std::string>();
}

Result<> stream_volume_down(StreamSound& stream, config::Settings& settings) {
    TRY_ASSIGN(double gain, stream.gain());
    // At or below zero nothing is set or stored. For example, 0.05 steps to max(-0.05, 0) = 0.
    if (gain <= 0) return ok();
    TRY(stream.set_gain(std::max(gain - volume_step, 0.0)));
    return store_gain(stream, settings);
}

Result<> stream_volume_up(StreamSound& stream, config::Settings& settings) {
    TRY_ASSIGN(double gain, stream.gain());
    // For example, 0.95 steps to min(1.05, 1.0) = 1.0, and the next press changes nothing.
    if (gain >= 1) return ok();
    TRY(stream.set_gain(std::min(gain + volume_step, 1.0)));
    return store_gain(stream, settings);
}

}  // namespace corvalith::audio
