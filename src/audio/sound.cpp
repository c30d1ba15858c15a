/*
 * Plays sound-bank files through engine voices, loading each one through a cached, decrypted and
 * decoded buffer. load_buffer reads a file, opens it with the bank cipher, decodes it and builds a
 * buffer; it caches each success under its exact path string and warns once for each failing path.
 * play and play_at then start a Voice, positioned at a cell when one is given, and wrap it in a
 * Sound or Sound3D. A load failure or a missing free source gives a silent Sound; only errors from
 * Voice::start propagate. A Sound hands its shared Voice back with its looping flag when it is
 * released, destroyed or overwritten by a move.
 */
#include "audio/sound.hpp"

#include <unordered_map>
#include <unordered_set>

#include "audio/audio_buffer.hpp"
#include "audio/bank_file.hpp"
#include "audio/decoder.hpp"
#include "audio/engine.hpp"
#include "audio/voice.hpp"
#include "core/log.hpp"
#include "core/trace.hpp"

namespace corvalith::audio {

// Paths are keys exactly as callers write them: "sounds//a.mp3" and "sounds/a.mp3" are two entries.
struct SoundManager::Cache {
    // Buffers are shared: every sound of one path plays the same cached AudioBuffer.
    std::unordered_map<std::string, std::shared_ptr<AudioBuffer>> buffers;
    // Paths already warned about, so a path that keeps failing is logged only once.
    std::unordered_set<std::string> warned;
};

Sound::Sound(std::shared_ptr<Voice> voice, Looping looping)
    : voice_(std::move(voice)), looping_(looping) {}

// Hands back the voice this sound holds before taking the other's. The self check keeps a
// self-move from releasing the voice it is about to keep.
Sound& Sound::operator=(Sound&& other) noexcept {
    if (this != &other) {
        release();
        voice_ = std::move(other.voice_);
        looping_ = other.looping_;
        silent_gain_ = other.silent_gain_;
    }
    return *this;
}

Sound::~Sound() {
    release();
}

// A silent sound reports the gain last set on it, which starts at 1.0.
Result<double> Sound::gain() const {
    return voice_ ? voice_->gain() : Result<double>(silent_gain_);
}
Result<> Sound::set_gain(double gain) {
    // A silent sound still remembers its gain, so volume keys behave the same without the file.
    if (!voice_) silent_gain_ = gain;
    return voice_ ? voice_->set_gain(gain) : ok();
}
Result<> Sound::pause() {
    return voice_ ? voice_->pause() : ok();
}
Result<> Sound::play() {
    return voice_ ? voice_->play() : ok();
}

Result<> Sound::set_playback_position(double seconds) {
    return voice_ ? voice_->set_playback_position(seconds) : ok();
}

Result<double> Sound::playback_position() const {
    return voice_ ? voice_->playback_position() : Result<double>(0.0);
}

// The looping flag lets the voice choose how it ends. After the reset, voice_ is null, so a second
// call, such as the one the destructor makes, returns at once.
void Sound::release() {
    if (!voice_) return;
    voice_->release(looping_);
    voice_.reset();
}

Result<std::unique_ptr<SoundManager>> SoundManager::create(std::shared_ptr<Engine> engine,
                                                           std::string_view bank_key) {
    auto sealer = dm::PayloadSealer::create(bank_key);
    if (!sealer) return fail("Cannot initialize BUFFERS manager.");
    auto cipher = std::make_unique<BankCipher>(BankCipher{std::move(*sealer)});
    return std::unique_ptr<SoundManager>(new SoundManager(std::move(engine), std::move(cipher)));
}

SoundManager::SoundManager(std::shared_ptr<Engine> engine, std::unique_ptr<BankCipher> cipher)
    : engine_(std::move(engine)), cipher_(std::move(cipher)), cache_(std::make_unique<Cache>()) {}

SoundManager::~SoundManager() = default;

std::shared_ptr<AudioBuffer> SoundManager::load_buffer(const std::string& path) {
    if (auto found = cache_->buffers.find(path); found != cache_->buffers.end())
        return found->second;
    // A failed load leaves the cache as it was, so a file that appears later still plays.
    auto loaded = [&]() -> Result<std::shared_ptr<AudioBuffer>> {
        // Counted before the read, so failures count too. A failed path is not cached, so each new
        // attempt reads the file again and counts again.
        ++files_read_;
        TRY_ASSIGN(auto content, read_whole_file(path));
        TRY_ASSIGN(auto encoded, open_bank_file(*cipher_, content));
        TRY_ASSIGN(Pcm pcm, decode_audio(encoded));
        return AudioBuffer::create(pcm);
    }();
    if (!loaded) {
        // insert().second is true only the first time a path is inserted, so later failures of the
        // same path stay quiet even though they retry the read.
        if (cache_->warned.insert(path).second)
            log::get("audio::sound")
                ->warn("Could not load the sound {}: {}", path, loaded.error().message());
        return nullptr;
    }
    // Only successes enter the cache; the next call for this path returns from the lookup above.
    cache_->buffers[path] = *loaded;
    return *loaded;
}

void SoundManager::warn_no_source(const std::string& path) {
    const auto now = std::chrono::steady_clock::now();
    // The first warning always passes because the optional is empty. After that, warnings within a
    // second of the last logged one are dropped, not queued.
    if (last_no_source_warning_ && now - *last_no_source_warning_ < std::chrono::seconds(1)) return;
    last_no_source_warning_ = now;
    log::get("audio::sound")
        ->warn("No audio source is free: {} stays silent ({} sources in use)", path,
               Engine::live_sources());
}

void SoundManager::log_voices() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_voice_count_ < std::chrono::seconds(1)) return;
    const std::pair counts{engine_->lingering(), engine_->stolen()};
    // The timestamp moves only when a line is written, so a change after a long quiet stretch is
    // logged at once.
    if (counts == last_voice_counts_) return;  // a quiet game writes nothing
    last_voice_count_ = now;
    last_voice_counts_ = counts;
    log::get("audio::sound")
        ->debug("Voices: {} fire-and-forget (at most {}), {} sources in all, {} stolen so far",
                counts.first, Engine::kVoiceLimit, Engine::live_sources(), counts.second);
}

Result<Sound> SoundManager::play(const std::string& path, Looping looping) {
    trace::sound(path, looping);
    // The trace is recorded before loading, so even sounds that stay silent are traced.
    auto buffer = load_buffer(path);
    if (!buffer) return Sound();
    // No cell means a non-positional voice. An ok result holding a null voice means no source was
    // free, which is not an error.
    TRY_ASSIGN(auto voice, Voice::start(engine_, std::move(buffer), std::nullopt, looping));
    if (!voice) {
        warn_no_source(path);
        return Sound();
    }
    return Sound(std::move(voice), looping);
}

Result<Sound3D> SoundManager::play_at(const std::string& path, std::int32_t x, std::int32_t y,
                                      Looping looping) {
    trace::sound_at(path, x, y, looping);
    auto buffer = load_buffer(path);
    if (!buffer) return Sound3D();
    // The 32-bit coordinates widen into Cell's 64-bit fields.
    TRY_ASSIGN(auto voice, Voice::start(engine_, std::move(buffer), Cell{x, y}, looping));
    if (!voice) {
        warn_no_source(path);
        return Sound3D();
    }
    return Sound3D(std::move(voice), looping);
}

Result<> SoundManager::set_listener(std::int64_t x, std::int64_t y) {
    return engine_->set_listener({x, y});
}

std::pair<std::int64_t, std::int64_t> SoundManager::listener() const {
    const Cell at = engine_->listener();
    return {at.x, at.y};
}

}  // namespace corvalith::audio
