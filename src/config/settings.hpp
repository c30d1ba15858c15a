// The player's settings: text keys to text values, sealed with the settings key in settings.dat.
// Loaded once at start-up, changed in memory, saved once at normal exit. Used from the event-loop
// thread only; no locks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.hpp"
#include "net/dm.hpp"

namespace corvalith::config {

class Settings {
  public:
    using Map = std::unordered_map<std::string, std::string>;

    // `file` is where settings.dat lives; nullopt means no per-user folder (nothing is read or
    // written). Fails when the key is not a usable Fernet key.
    static Result<Settings> create(std::string_view key_text,
                                   std::optional<std::filesystem::path> file);

    // settings.dat in the per-user settings folder (core/known_folders.hpp): on Linux
    // $XDG_CONFIG_HOME/corvalith/settings.dat, on Windows
    // %APPDATA%\tavrin\corvalith\config\settings.dat.
    static std::optional<std::filesystem::path> default_path();

    Result<> load();
    Result<> save() const;

    std::optional<std::string> get(const std::string& key) const;
    void set(const std::string& key, std::string value);
    void remove(const std::string& key);
    bool contains(const std::string& key) const;
    const Map& entries() const { return map_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

  private:
    Settings(dm::PayloadSealer cipher, std::optional<std::filesystem::path> file);

    dm::PayloadSealer cipher_;
    std::optional<std::filesystem::path> file_;
    Map map_;
};

// The JSON text a save writes: "{}" or the two-space indented object, no trailing line break.
std::string serialise_settings(const Settings::Map& map);

// Volumes: the shortest plain decimal text that reads back to the same double (1, 0.5,
// 0.30000000000000004), never in exponent form.
std::string format_volume(double value);
// Parses a stored volume; nullopt when it is not a decimal number.
std::optional<double> parse_volume(std::string_view text);

}  // namespace corvalith::config
