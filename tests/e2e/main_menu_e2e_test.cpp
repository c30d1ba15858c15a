// Drives the real binary under the test display: what it says (the trace), how it ends, and the
// settings file it leaves, read back with another Fernet implementation.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/game_folder.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using testing::GameFolder;

TEST(MainMenuEndToEnd, SpeaksTheMenuMovesAndEndsOnEscapeSavingSettings) {
    GameFolder folder;
    auto game = folder.start();
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    // The first speak event in the trace is the menu title, said with interrupt.
    auto entry = folder.find("speak");
    EXPECT_EQ((*entry)["text"], "Main Menu. 4 items");
    EXPECT_EQ((*entry)["interrupt"], true);

    // No item is selected at start, so the first Down picks item 1.
    ASSERT_TRUE(testing::xdotool_key("Down"));
    ASSERT_TRUE(folder.wait_spoken("Login. 1 of 4"));
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    EXPECT_EQ(game->wait_for(10s), 0);
    // The trace's last event is the exit, with its status.
    EXPECT_EQ(folder.events().back()["event"], "exit");
    EXPECT_EQ(folder.events().back()["status"], 0);

    ASSERT_TRUE(std::filesystem::exists(folder.settings()));
    // The settings file is written even when nothing changed, and it decrypts to an empty object.
    EXPECT_EQ(testing::open_with_python(folder.settings(), testing::kE2eSettingsKey), "{}");
    auto perms = std::filesystem::status(folder.settings()).permissions();
    // Masking with perms::all drops the special bits, so only owner read and write remain.
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(MainMenuEndToEnd, UpSelectsExitAndEnterEnds) {
    GameFolder folder;
    auto game = folder.start();
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    // From no selection, Up wraps to the last item.
    ASSERT_TRUE(testing::xdotool_key("Up"));
    ASSERT_TRUE(folder.wait_spoken("Exit. 4 of 4"));
    ASSERT_TRUE(testing::xdotool_key("Return"));
    EXPECT_EQ(game->wait_for(10s), 0);
}

// Without a server the game screen waits for the transport, and Escape comes back from it.
TEST(MainMenuEndToEnd, LoginConnectsAndEscapeComesBackWithoutAServer) {
    GameFolder folder;
    auto game = folder.start();
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    ASSERT_TRUE(testing::xdotool_key("Down Return"));
    ASSERT_TRUE(folder.wait_spoken("Connecting..."));
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    // Login is still selected on return, so Down reaches Login as.
    ASSERT_TRUE(testing::xdotool_key("Down"));
    ASSERT_TRUE(folder.wait_spoken("Login as. 2 of 4"));
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    EXPECT_EQ(game->wait_for(10s), 0);
}

TEST(MainMenuEndToEnd, KeepsSettingsItDoesNotKnow) {
    GameFolder folder;
    {
        auto first = folder.start();
        ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
        // One Page Down lowers the music volume from 1.0 to 0.9. It is stored as the string "0.9".
        ASSERT_TRUE(testing::xdotool_key("Next"));  // Page Down: the music volume is stored
        ASSERT_TRUE(testing::xdotool_key("Escape"));
        ASSERT_EQ(first->wait_for(10s), 0);
    }
    auto saved = testing::open_with_python(folder.settings(), testing::kE2eSettingsKey);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, "{\n  \"menu_music_volume\": \"0.9\"\n}");
}

TEST(MainMenuEndToEnd, RefusesToStartWithoutADisplay) {
    GameFolder folder;
    // nullopt removes the variable from the child's environment, so neither display variable is
    // set.
    auto game = folder.start({{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    auto status = game->wait_for(15s);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    std::string err = testing::read_file(folder.err());
    EXPECT_NE(err.find("No display available"), std::string::npos) << err;
    // The refusal takes exactly one line on stderr.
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
    // The text is not a valid token. Start-up must stop with an error and leave the file
    // byte-for-byte as it was.
    const std::string corrupted = "gAAAAAB-this-is-not-a-token";
    std::ofstream(folder.settings()) << corrupted;
    auto game = folder.start();
    auto status = game->wait_for(15s);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    EXPECT_EQ(testing::read_file(folder.settings()), corrupted);
    std::string err = testing::read_file(folder.err());
    EXPECT_NE(err.find("ERROR - "), std::string::npos) << err;
    // The trace's final event records exit status 1.
    EXPECT_EQ(folder.events().back()["status"], 1);
}

// A player who cannot see the terminal must hear why the game did not start.
TEST(MainMenuEndToEnd, StartUpFailuresAfterTheDisplayCheckAreSpoken) {
    // Each case gives a name for SCOPED_TRACE, the environment changes, whether to write a bad
    // config, and a word the spoken error must contain.
    struct Case {
        const char* name;
        std::map<std::string, std::optional<std::string>> env;
        bool bad_config;
        const char* expected;
    };
    const Case cases[] = {
        {"no audio device", {{"ALSOFT_DRIVERS", "no-such-driver"}}, false, "audio"},
        {"malformed corvalith.json", {}, true, "settings_key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        if (c.bad_config) folder.write_config("not-a-key");
        auto game = folder.start(c.env);
        auto status = game->wait_for(15s);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 1);
        auto spoken = folder.find("speak");
        ASSERT_TRUE(spoken) << testing::read_file(folder.err());
        const std::string text = (*spoken)["text"];
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_EQ((*spoken)["interrupt"], true);
        std::string err = testing::read_file(folder.err());
        // stderr carries the same text that was spoken, after "ERROR - ".
        EXPECT_NE(err.find("ERROR - " + text), std::string::npos) << err;
        EXPECT_EQ(folder.events().back()["status"], 1);
    }
}

TEST(MainMenuEndToEnd, LogsVersionOsAndAudioEngineToTheDocumentsLog) {
    GameFolder folder;
    for (int run = 0; run < 2; ++run) {
        auto game = folder.start();
        ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
        ASSERT_TRUE(testing::xdotool_key("Escape"));
        ASSERT_EQ(game->wait_for(10s), 0);
        // The trace is removed between runs, so the second run's wait_spoken cannot match the
        // first run's speech. The log is kept and grows across both runs.
        std::filesystem::remove(folder.trace());
    }
    std::ifstream log(folder.home() / "Documents/corvalith.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "INFO - corvalith Version: 0.3.0") starts.push_back(i);
    ASSERT_EQ(starts.size(), 2u) << "two runs append to one log";
    for (std::size_t start : starts) {
        // Each start line needs the two lines that follow it, and this check comes before they are
        // read.
        ASSERT_LT(start + 2, lines.size());
        // rfind with position 0 succeeds only at the start, so this is a starts-with check.
        EXPECT_EQ(lines[start + 1].rfind("INFO - Target OS:  ", 0), 0u) << lines[start + 1];
        EXPECT_NE(lines[start + 1].find(" x86_64"), std::string::npos);
        EXPECT_EQ(lines[start + 2].rfind("INFO - OpenAL Soft version ", 0), 0u) << lines[start + 2];
    }
}

}  // namespace
}  // namespace corvalith
