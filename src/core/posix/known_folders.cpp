/*
 * Finds the per-user folders from environment variables: settings_folder uses XDG_CONFIG_HOME,
 * else HOME/.config, and appends corvalith, while documents_folder tries XDG_DOCUMENTS_DIR, then
 * the user-dirs.dirs file, then HOME/Documents.
 */
#include "core/known_folders.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

namespace corvalith {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so "XDG_CONFIG_HOME=" falls through to the HOME default.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// An environment variable that names an absolute folder; empty or relative values count as unset.
std::optional<fs::path> folder_from_environment(const char* name) {
    std::optional<std::string> value = env(name);
    if (!value) return std::nullopt;
    fs::path path(*value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// Reads XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs.
std::optional<fs::path> from_user_dirs(const fs::path& config, const std::string& home) {
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        // Only lines beginning with the prefix count; a commented line starts with '#' and is
        // skipped.
        if (line.rfind(prefix, 0) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Example: "$HOME/Documents" with HOME set to /home/u becomes /home/u/Documents.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // A value not absolute after expansion is ignored and the scan goes on to later lines.
        if (!value.empty() && value.front() == '/') return fs::path(value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> settings_folder() {
    std::optional<fs::path> config_home = folder_from_environment("XDG_CONFIG_HOME");
    if (!config_home) {
        const std::optional<fs::path> home = folder_from_environment("HOME");
        if (!home) return std::nullopt;
        config_home = *home / ".config";
    }
    return *config_home / "corvalith";
}

std::optional<fs::path> documents_folder() {
    if (auto dir = env("XDG_DOCUMENTS_DIR")) return fs::path(*dir);
    auto home = env("HOME");
    if (!home) return std::nullopt;
    // user-dirs.dirs is looked for in the configuration folder, defaulting to HOME/.config.
    fs::path config = env("XDG_CONFIG_HOME").value_or(*home + "/.config");
    if (auto dir = from_user_dirs(config, *home)) return dir;
    return fs::path(*home) / "Documents";
}

}  // namespace corvalith
