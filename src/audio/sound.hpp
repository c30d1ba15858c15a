// The sound manager: sounds named by their path under sounds/ (each file a Fernet token of an
// encoded audio file), decoded once into the cache of the one SoundManager of the process and
// played plainly or at a position in the map's plane around the listener.
//
// A sound that cannot be loaded (missing, unreadable, sealed under another key, not audio) is never
// an error: one warning is logged per path and the call returns a silent sound. Errors are reserved
// for faults of the audio engine itself.
//
// Ownership: a Sound / Sound3D owns its source. Releasing (destroying) a non-looping sound lets it
// play to its end; releasing a looping sound stops it at once. All calls come from the event-loop
// thread; the engine mixes on its own threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/modes.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

class Engine;
class Voice;        // one playing source in the engine layer
class StreamVoice;  // one playing internet stream in the engine layer
class AudioBuffer;
struct BankCipher;

using Looping = corvalith::Looping;

class Sound {
  public:
    Sound() = default;  // a silent sound: every operation succeeds and does nothing
    explicit Sound(std::shared_ptr<Voice> voice, Looping looping);
    Sound(Sound&&) noexcept = default;
    Sound& operator=(Sound&&) noexcept;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound();

    bool silent() const { return voice_ == nullptr; }
    Result<double> gain() const;
    Result<> set_gain(double gain);
    Result<> pause();
    // Leaves a playing sound alone, resumes a paused one where it was, and starts a stopped one
    // again (from the position set last, or from the start).
    Result<> play();
    // Moves the playback position (seconds); 0 rewinds.
    Result<> set_playback_position(double seconds);
    // Seconds into the sound (0 for a silent sound).
    Result<double> playback_position() const;
    // Releases now (what the destructor does).
    void release();

  protected:
    std::shared_ptr<Voice> voice_;
    Looping looping_ = Looping::No;
    double silent_gain_ = 1.0;
};

class Sound3D : public Sound {
  public:
    using Sound::Sound;
};

class StreamSound;  // audio/stream.hpp
enum class Paused { No, Yes };

class SoundManager {
  public:
    // Fails with "Cannot initialize BUFFERS manager." when the sound-bank key is unusable.
    static Result<std::unique_ptr<SoundManager>> create(std::shared_ptr<Engine> engine,
                                                        std::string_view bank_key);
    ~SoundManager();

    Result<Sound> play(const std::string& path, Looping looping);
    Result<Sound3D> play_at(const std::string& path, std::int32_t x, std::int32_t y,
                            Looping looping);
    // Moves the listener to a cell; positional sounds, playing or lingering, are heard from their
    // cells relative to it (exact for nearby sounds wherever the listener is).
    Result<> set_listener(std::int64_t x, std::int64_t y);
    std::pair<std::int64_t, std::int64_t> listener() const;

    // The per-pass work of the event loop: deletes ended fire-and-forget sources and moves decoded
    // audio of the playing internet streams into the engine; at most once a second, a debug log
    // line counts the voices when they changed. Errors are engine faults.
    Result<> update();

    // Fetches the URL on a worker thread and plays it non-positionally once its first audio has
    // been decoded; update() keeps feeding it from then on. Fails (within a few seconds) when the
    // address cannot be reached, the server answers with an error status, or the body is not
    // audio. Include audio/stream.hpp to use it.
    Result<StreamSound> play_stream(const std::string& url, Looping looping, Paused paused);

    Engine& engine() { return *engine_; }

    // Bank files read so far, successful or not (each cached path is read once).
    std::size_t files_read() const { return files_read_; }
    // Internet streams still alive (the ones update() feeds).
    std::size_t live_streams() const;

  private:
    struct Cache;
    SoundManager(std::shared_ptr<Engine> engine, std::unique_ptr<BankCipher> cipher);
    // The cached buffer of a path, loading it on first use; nullptr when it cannot be loaded
    // (warned about once per path).
    std::shared_ptr<AudioBuffer> load_buffer(const std::string& path);
    // The sound of `path` stays silent for want of a source: warns, at most once a second.
    void warn_no_source(const std::string& path);
    void log_voices();

    // The engine goes last: the cache's buffers and the cipher go before it.
    std::shared_ptr<Engine> engine_;
    std::unique_ptr<BankCipher> cipher_;
    std::unique_ptr<Cache> cache_;
    std::size_t files_read_ = 0;
    std::vector<std::weak_ptr<StreamVoice>> streams_;
    std::optional<std::chrono::steady_clock::time_point> last_no_source_warning_;
    std::chrono::steady_clock::time_point last_voice_count_;
    std::pair<std::size_t, std::size_t> last_voice_counts_;
};

}  // namespace corvalith::audio
