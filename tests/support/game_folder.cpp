/*
 * A per-test game folder. The constructor makes the home and game folders and writes the config.
 * start runs the real binary there, with HOME inside the folder and the speech, trace and audio
 * settings fixed. events, find and wait_for read back the trace file, one JSON object a line. Two
 * shell helpers press keys with xdotool and open Fernet files with Python.
 */
#include "support/game_folder.hpp"

#include <fstream>
#include <sstream>

#include "net/dm.hpp"

namespace corvalith::testing {

GameFolder::GameFolder() {
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(game());
    write_config(kE2eSettingsKey);
}

// Each call overwrites corvalith.json, so a later call with a port replaces what the constructor
// wrote.
void GameFolder::write_config(const std::string& settings_key, int port) {
    std::ofstream(game() / "corvalith.json") << nlohmann::json{
        {"server_host", "127.0.0.1"},
        {"server_port", port},
        {"network_key", kE2eNetworkKey},
        {"settings_key", settings_key},
        {"sound_bank_key", kE2eBankKey}}.dump(2);
}

// Sound files are sealed with the same bank key the config names, so the program can open them.
void GameFolder::add_sound(const std::string& path, const std::vector<std::uint8_t>& plain) {
    auto sealer = dm::PayloadSealer::create(kE2eBankKey);
    const std::filesystem::path file = game() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << sealer->seal(std::span<const std::uint8_t>(plain));
}

std::unique_ptr<Process> GameFolder::start(std::map<std::string, std::optional<std::string>> env) {
    ProcessOptions options;
    options.argv = {(binary_dir() / "corvalith").string()};
    options.cwd = game();
    options.stderr_file = err();
    options.stdout_file = out();
    options.env = {{"HOME", home().string()},
                   {"XDG_CONFIG_HOME", std::nullopt},
                   {"XDG_DOCUMENTS_DIR", std::nullopt},
                   {"CORVALITH_CONFIG", std::nullopt},
                   {"CORVALITH_TRACE", trace().string()},
                   {"CORVALITH_SPEECH", "none"},
                   {"CORVALITH_NO_DIALOGS", "1"},
                   {"ALSOFT_DRIVERS", "null"}};
    // The caller's entries replace these defaults key by key, so a test can swap CORVALITH_SPEECH
    // "none" for a real back-end.
    for (auto& [k, v] : env) options.env[k] = v;
    return std::make_unique<Process>(options);
}

std::vector<nlohmann::json> GameFolder::events() const {
    std::vector<nlohmann::json> result;
    std::istringstream lines(read_file(trace()));
    std::string line;
    while (std::getline(lines, line)) {
        // Parsing without exceptions means a line that is not valid JSON is skipped rather than
        // failing the test.
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded()) result.push_back(std::move(event));
    }
    return result;
}

// Returns the first event of that kind whose text, path or message equals `text`; an empty `text`
// matches any event of that kind.
std::optional<nlohmann::json> GameFolder::find(const std::string& event,
                                               const std::string& text) const {
    for (auto& e : events()) {
        if (e["event"] != event) continue;
        if (text.empty() || e.value("text", "") == text || e.value("path", "") == text ||
            e.value("message", "") == text)
            return e;
    }
    return std::nullopt;
}

bool GameFolder::wait_for(const std::string& event, const std::string& text,
                          std::chrono::milliseconds limit) const {
    // Rereads the whole trace on each try until a match appears or `limit` runs out.
    return wait_until([&] { return find(event, text).has_value(); }, limit);
}

bool xdotool_key(const std::string& keys) {
    return run_shell("xdotool key " + keys) == 0;
}

// Decrypts through Python's cryptography package. Any nonzero status, such as a wrong key, gives
// nullopt, and Python's error output is discarded.
std::optional<std::string> open_with_python(const std::filesystem::path& file,
                                            const std::string& key) {
    std::string out;
    int status = run_shell(
        "/usr/bin/python3 -c 'import sys; from cryptography.fernet import Fernet; "
        "sys.stdout.write(Fernet(sys.argv[1].encode()).decrypt(open(sys.argv[2], "
        "\"rb\").read()).decode())' " +
            key + " '" + file.string() + "' 2>/dev/null",
        &out);
    if (status != 0) return std::nullopt;
    return out;
}

}  // namespace corvalith::testing
