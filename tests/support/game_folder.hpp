// A game folder for end-to-end runs of the real client: a temporary HOME, corvalith.json with test
// keys, a trace file, captured standard error, and helpers to read the trace and press keys.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::testing {

inline constexpr const char* kE2eSettingsKey = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";
inline constexpr const char* kE2eBankKey = "rEkKE1n7ky5Q3fn1OCflkpxw14fNAc6GJOXOSJv3bh0=";
inline constexpr const char* kE2eNetworkKey = "ZmDfcTF7_60GrrY167zsiPd67pEvs0aGOv2oasOM1Pg=";

class GameFolder {
  public:
    GameFolder();
    void write_config(const std::string& settings_key, int port = 18832);

    std::filesystem::path home() const { return dir.path() / "home"; }
    std::filesystem::path game() const { return dir.path() / "game"; }
    std::filesystem::path trace() const { return dir.path() / "trace.jsonl"; }
    std::filesystem::path err() const { return dir.path() / "stderr.txt"; }
    std::filesystem::path out() const { return dir.path() / "stdout.txt"; }
    std::filesystem::path settings() const { return home() / ".config/corvalith/settings.dat"; }

    // Seals `plain` under the bank key at game/<path> (path begins with "sounds/").
    void add_sound(const std::string& path, const std::vector<std::uint8_t>& plain);

    // Starts the client in the game folder; `env` adds to or removes from the defaults.
    std::unique_ptr<Process> start(std::map<std::string, std::optional<std::string>> env = {});

    std::vector<nlohmann::json> events() const;
    // The first event matching `event` (and `text` or `path`, when given), or nullopt.
    std::optional<nlohmann::json> find(const std::string& event,
                                       const std::string& text = {}) const;
    bool wait_for(const std::string& event, const std::string& text,
                  std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    bool wait_spoken(const std::string& text) const { return wait_for("speak", text); }

    TempDir dir;
};

// Presses keys in the focused window with xdotool ("Down", "ctrl+v", ...).
bool xdotool_key(const std::string& keys);

// Opens a Fernet token file with python3-cryptography under `key`; nullopt when it does not open.
std::optional<std::string> open_with_python(const std::filesystem::path& file,
                                            const std::string& key);

}  // namespace corvalith::testing
