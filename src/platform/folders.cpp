/*
 * Resolves the Documents folder from environment variables, where an empty value counts as unset,
 * and from the XDG user-dirs.dirs file.
 */
#include "platform/folders.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

namespace corvalith::platform {
namespace {

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// Reads XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs.
std::optional<std::filesystem::path> from_user_dirs(const std::filesystem::path& config,
                                                    const std::string& home) {
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        // Every line starting with the key is tried in turn; the first that yields an absolute
        // path wins, and a missing file yields nullopt.
        if (line.rfind(prefix, 0) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "$HOME/Docs" in quotes, with home /home/u, becomes /home/u/Docs; a value left relative,
        // such as Docs, is passed over.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> documents_dir() {
    if (auto dir = env("XDG_DOCUMENTS_DIR")) return std::filesystem::path(*dir);
    auto home = env("HOME");
    if (!home) return std::nullopt;
    // An unset or empty XDG_CONFIG_HOME falls back to .config under HOME.
    std::filesystem::path config = env("XDG_CONFIG_HOME").value_or(*home + "/.config");
    if (auto dir = from_user_dirs(config, *home)) return dir;
    return std::filesystem::path(*home) / "Documents";
}

}  // namespace corvalith::platform
