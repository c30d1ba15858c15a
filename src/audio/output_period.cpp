/*
 * Tries to get a short output period from OpenAL Soft, which reads period_size from a config file
 * once, as it starts. ShortPeriodConfig writes a private config with period_size and points
 * ALSOFT_CONF at it while the object lives, but only when no other setting is present.
 * wanted_refresh asks for the same period through the context's refresh attribute.
 * query_output_timing and OutputTiming report what the device granted.
 */
#include "audio/output_period.hpp"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace corvalith::audio {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConfVariable = "ALSOFT_CONF";

// OpenAL Soft reads its configuration once per process, when it starts.
std::atomic<bool> openal_started{false};

std::string env_or(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::optional<fs::path> write_private_config() {
    std::error_code error;
    const fs::path dir = fs::temp_directory_path(error);
    if (error) return std::nullopt;
    std::string name = (dir / "corvalith-alsoft-XXXXXX").string();
    // mkstemp replaces the XXXXXX with a unique name and creates the file, so two processes never
    // share one.
    const int fd = mkstemp(name.data());
    if (fd < 0) return std::nullopt;
    const std::string text = "[general]\nperiod_size=" + std::to_string(kWantedPeriodFrames) + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) {
        fs::remove(name, error);
        return std::nullopt;
    }
    return fs::path(name);
}

}  // namespace

std::vector<fs::path> openal_config_files() {
    std::vector<fs::path> files{"/etc/openal/alsoft.conf"};
    std::stringstream dirs(env_or("XDG_CONFIG_DIRS", "/etc/xdg"));
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty()) files.push_back(fs::path(dir) / "alsoft.conf");
    const std::string home = env_or("HOME", "");
    if (!home.empty()) files.push_back(fs::path(home) / ".alsoftrc");
    const std::string config_home =
        env_or("XDG_CONFIG_HOME", home.empty() ? std::string() : home + "/.config");
    if (!config_home.empty()) files.push_back(fs::path(config_home) / "alsoft.conf");
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) files.push_back(self.parent_path() / "alsoft.conf");
    return files;
}

bool sets_period_size(const fs::path& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto start = line.find_first_not_of(" \t");
        // A line counts when its first non-blank text starts with period_size, in any section; a
        // line starting with # does not.
        if (start != std::string::npos && line.compare(start, 11, "period_size") == 0) return true;
    }
    return false;
}

ShortPeriodConfig::ShortPeriodConfig() {
    // Only the first construction in the process does anything, since later ones would come after
    // OpenAL Soft has read its configuration. An ALSOFT_CONF already set, or any listed file that
    // already sets period_size, is left alone.
    if (openal_started.exchange(true)) return;
    if (std::getenv(kConfVariable) != nullptr) return;
    for (const fs::path& file : openal_config_files())
        if (sets_period_size(file)) return;
    file_ = write_private_config();
    if (file_ && setenv(kConfVariable, file_->c_str(), 1) != 0) {
        std::error_code error;
        fs::remove(*file_, error);
        file_.reset();
    }
}

ShortPeriodConfig::~ShortPeriodConfig() {
    if (!file_) return;
    unsetenv(kConfVariable);
    std::error_code error;
    fs::remove(*file_, error);
}

int wanted_refresh(int frequency) {
    // Rounds up, so the period comes out no longer than wanted: at 44100 Hz and a wanted 256
    // frames, (44100+255)/256 gives 173 updates a second.
    return (frequency + kWantedPeriodFrames - 1) / kWantedPeriodFrames;
}

OutputTiming query_output_timing(ALCdevice* device) {
    OutputTiming timing;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &timing.frequency);
    alcGetIntegerv(device, ALC_REFRESH, 1, &timing.refresh);
    return timing;
}

// OpenAL Soft reports the refresh as frequency / period, rounded down.
int OutputTiming::period_frames() const {
    if (refresh <= 0) return 0;
    // At 44100 Hz and a refresh of 173, this gives 255 frames, 5.8 ms.
    return static_cast<int>(std::lround(static_cast<double>(frequency) / refresh));
}

double OutputTiming::period_ms() const {
    if (refresh <= 0) return 0;
    return 1000.0 / refresh;
}

}  // namespace corvalith::audio
