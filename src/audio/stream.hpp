// Internet audio streams: the playing StreamSound, starting one from the URL the player typed, and
// the two stream volume steps, whose gain is remembered in the settings as "stream_volume".
//
// Event-loop thread only. The fetching and decoding run on worker threads inside StreamVoice.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio/sound.hpp"
#include "config/settings.hpp"
#include "core/result.hpp"

namespace corvalith::audio {

class StreamVoice;

// A playing stream. Releasing (or destroying) it stops it at once.
class StreamSound {
  public:
    explicit StreamSound(std::shared_ptr<StreamVoice> voice);
    StreamSound(StreamSound&&) noexcept = default;
    StreamSound& operator=(StreamSound&& other) noexcept;
    StreamSound(const StreamSound&) = delete;
    StreamSound& operator=(const StreamSound&) = delete;
    ~StreamSound();

    Result<double> gain() const;
    Result<> set_gain(double gain);
    Result<> pause();
    Result<> play();
    void release();

  private:
    std::shared_ptr<StreamVoice> voice_;
};

// Starts the stream the player asked for in the URL entry and keeps it in `slot` (replacing and
// stopping what was there), applying a stored "stream_volume". Returns the text to speak:
// "Canceled" for an empty URL, "Could not play the stream: <reason>" when it does not play, nothing
// when it plays. Errors are engine faults only.
Result<std::optional<std::string>> start_stream(SoundManager& sounds,
                                                std::optional<StreamSound>& slot,
                                                config::Settings& settings, const std::string& url);

// One step of 0.1 down (not below 0) or up (not above 1); the gain read back is stored under
// "stream_volume". At the limit nothing changes and nothing is stored.
Result<> stream_volume_down(StreamSound& stream, config::Settings& settings);
Result<> stream_volume_up(StreamSound& stream, config::Settings& settings);

}  // namespace corvalith::audio
