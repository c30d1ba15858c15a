// A short output period, so that a sound started in answer to a key reaches the ear at once.
//
// OpenAL Soft mixes in periods of 1,024 frames with 3 periods queued by default (about 70 ms at
// 44.1 kHz); players notice 20 ms. We ask for periods of at most 256 frames in two ways:
// ALC_REFRESH on the context, which is the API's own request, and, because OpenAL Soft 1.19
// (Debian 12) ignores ALC_REFRESH on playback devices, OpenAL Soft's "period_size" setting. That
// setting is only read from configuration files when the library starts, so it is handed over in
// a private file named by ALSOFT_CONF for the first device the process opens. A configuration the
// user made wins: with ALSOFT_CONF set, or a period_size in one of OpenAL Soft's own files, we
// leave the period alone. Whatever the device grants is accepted quietly and reported.
//
// Event-loop thread only; the configuration step touches the process environment and must run
// before other threads read it (start-up).
#pragma once

#include <AL/alc.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace corvalith::audio {

inline constexpr int kWantedPeriodFrames = 256;

// While alive, OpenAL Soft starting in this process reads our period_size (see above). Restores
// the environment and removes the file when it goes. Does nothing when OpenAL Soft has started
// already, or the user configured the period.
class ShortPeriodConfig {
  public:
    ShortPeriodConfig();
    ShortPeriodConfig(const ShortPeriodConfig&) = delete;
    ShortPeriodConfig& operator=(const ShortPeriodConfig&) = delete;
    ~ShortPeriodConfig();

    bool applied() const { return file_.has_value(); }

  private:
    std::optional<std::filesystem::path> file_;
};

// The configuration files OpenAL Soft reads at start, in its order, ALSOFT_CONF left out.
std::vector<std::filesystem::path> openal_config_files();
// Whether the file sets period_size (in any section).
bool sets_period_size(const std::filesystem::path& file);

// The context attributes' request: ALC_REFRESH for periods of kWantedPeriodFrames at `frequency`.
int wanted_refresh(int frequency);

// What the device granted.
struct OutputTiming {
    int frequency = 0;  // Hz
    int refresh = 0;    // periods per second
    int period_frames() const;
    double period_ms() const;
};
OutputTiming query_output_timing(ALCdevice* device);

}  // namespace corvalith::audio
