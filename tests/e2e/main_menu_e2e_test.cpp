// Drives the real binary under the test display: what it says (the trace), how it ends, and the
// settings file it leaves, read back with another Fernet implementation.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using testing::Process;
using testing::ProcessOptions;

constexpr const char* kSettingsKey = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";
constexpr const char* kBankKey = "rEkKE1n7ky5Q3fn1OCflkpxw14fNAc6GJOXOSJv3bh0=";
constexpr const char* kNetworkKey = "ZmDfcTF7_60GrrY167zsiPd67pEvs0aGOv2oasOM1Pg=";

class GameFolder {
public:
    GameFolder() {
        std::filesystem::create_directories(home());
        std::filesystem::create_directories(game());
        write_config(kSettingsKey);
    }
    void write_config(const std::string& settings_key) {
        std::ofstream(game() / "corvalith.json")
            << nlohmann::json{{"server_host", "127.0.0.1"}, {"server_port", 18832},
                              {"network_key", kNetworkKey}, {"settings_key", settings_key},
                              {"sound_bank_key", kBankKey}}
                   .dump(2);
    }
    std::filesystem::path home() const { return dir.path() / "home"; }
    std::filesystem::path game() const { return dir.path() / "game"; }
    std::filesystem::path trace() const { return dir.path() / "trace.jsonl"; }
    std::filesystem::path err() const { return dir.path() / "stderr.txt"; }
    std::filesystem::path settings() const { return home() / ".config/corvalith/settings.dat"; }

    std::unique_ptr<Process> start(std::map<std::string, std::optional<std::string>> env = {}) {
        ProcessOptions options;
        options.argv = {(testing::binary_dir() / "corvalith").string()};
        options.cwd = game();
        options.stderr_file = err();
        options.env = {{"HOME", home().string()},
                       {"XDG_CONFIG_HOME", std::nullopt},
                       {"XDG_DOCUMENTS_DIR", std::nullopt},
                       {"CORVALITH_TRACE", trace().string()},
                       {"CORVALITH_SPEECH", "none"},
                       {"CORVALITH_NO_DIALOGS", "1"},
                       {"ALSOFT_DRIVERS", "null"}};
        for (auto& [k, v] : env) options.env[k] = v;
        return std::make_unique<Process>(options);
    }

    std::vector<nlohmann::json> events() const {
        std::vector<nlohmann::json> result;
        std::istringstream lines(testing::read_file(trace()));
        std::string line;
        while (std::getline(lines, line)) result.push_back(nlohmann::json::parse(line));
        return result;
    }
    bool spoke(const std::string& text) const {
        for (auto& e : events())
            if (e["event"] == "speak" && e["text"] == text) return true;
        return false;
    }
    bool wait_spoken(const std::string& text) const {
        return testing::wait_until([&] { return spoke(text); }, 15s);
    }

    testing::TempDir dir;
};

void key(const std::string& name) {
    ASSERT_EQ(testing::run_shell("xdotool key " + name), 0) << "xdotool failed";
}

// Opens settings.dat with python3-cryptography under the settings key.
std::string open_with_python(const std::filesystem::path& file) {
    std::string out;
    int status = testing::run_shell(
        "/usr/bin/python3 -c 'import sys; from cryptography.fernet import Fernet; "
        "sys.stdout.write(Fernet(sys.argv[1].encode()).decrypt(open(sys.argv[2], \"rb\").read()).decode())' " +
            std::string(kSettingsKey) + " '" + file.string() + "'",
        &out);
    EXPECT_EQ(status, 0);
    return out;
}

TEST(MainMenuEndToEnd, SpeaksTheMenuMovesAndEndsOnEscapeSavingSettings) {
    GameFolder folder;
    auto game = folder.start();
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    auto first = folder.events();
    auto entry = std::find_if(first.begin(), first.end(), [](auto& e) { return e["event"] == "speak"; });
    EXPECT_EQ((*entry)["text"], "Main Menu. 4 items");
    EXPECT_EQ((*entry)["interrupt"], true);

    key("Down");
    ASSERT_TRUE(folder.wait_spoken("Login. 1 of 4"));
    key("Escape");
    EXPECT_EQ(game->wait_for(10s), 0);
    EXPECT_EQ(folder.events().back()["event"], "exit");

    ASSERT_TRUE(std::filesystem::exists(folder.settings()));
    EXPECT_EQ(open_with_python(folder.settings()), "{}");
    auto perms = std::filesystem::status(folder.settings()).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(MainMenuEndToEnd, UpSelectsExitAndEnterEnds) {
    GameFolder folder;
    auto game = folder.start();
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    key("Up");
    ASSERT_TRUE(folder.wait_spoken("Exit. 4 of 4"));
    key("Return");
    EXPECT_EQ(game->wait_for(10s), 0);
}

TEST(MainMenuEndToEnd, RefusesToStartWithoutADisplay) {
    GameFolder folder;
    auto game = folder.start({{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    auto status = game->wait_for(15s);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    std::string err = testing::read_file(folder.err());
    EXPECT_NE(err.find("display"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(MainMenuEndToEnd, AMalformedKeyIsNamedButNeverPrinted) {
    GameFolder folder;
    const std::string bad_key = "not-a-key-but-a-secret-value";
    folder.write_config(bad_key);
    auto game = folder.start();
    auto status = game->wait_for(15s);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    std::string err = testing::read_file(folder.err());
    EXPECT_NE(err.find("settings_key"), std::string::npos) << err;
    EXPECT_EQ(err.find(bad_key), std::string::npos) << err;
}

TEST(MainMenuEndToEnd, ACorruptedSettingsFileEndsStartUpAndIsLeftUntouched) {
    GameFolder folder;
    std::filesystem::create_directories(folder.settings().parent_path());
    const std::string corrupted = "gAAAAAB-this-is-not-a-token";
    std::ofstream(folder.settings()) << corrupted;
    auto game = folder.start();
    auto status = game->wait_for(15s);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    EXPECT_EQ(testing::read_file(folder.settings()), corrupted);
    std::string err = testing::read_file(folder.err());
    EXPECT_NE(err.find("ERROR - "), std::string::npos) << err;
}

}  // namespace
}  // namespace corvalith
