// The real client with bad local files: something that is not a file, a forged audio header or a
// decompression bomb never takes the panic path. A bad sound is one warning and silence; a bad
// configuration or settings file is one error line and status 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "net/dm.hpp"
#include "support/audio_samples.hpp"
#include "support/game_folder.hpp"
#include "support/odd_files.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using testing::GameFolder;
using ::testing::HasSubstr;

// The lines of the standard error stream that start with `level` ("WARN - ", "ERROR - ").
std::vector<std::string> lines_at(const GameFolder& folder, const std::string& level) {
    std::vector<std::string> found;
    std::istringstream lines(testing::read_file(folder.err()));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(level, 0) == 0) found.push_back(line);
    return found;
}

// Walks the menu with Down twice, then leaves with Escape, expecting status 0.
void walk_the_menu_and_leave(GameFolder& folder, testing::Process& game) {
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items")) << testing::read_file(folder.err());
    ASSERT_TRUE(testing::xdotool_key("Down"));
    ASSERT_TRUE(folder.wait_spoken("Login. 1 of 4"));
    ASSERT_TRUE(testing::xdotool_key("Down"));
    ASSERT_TRUE(folder.wait_spoken("Login as. 2 of 4"));
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    EXPECT_EQ(game.wait_for(10s), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.game() / "panics.log"));
}

TEST(BadFilesEndToEnd, AFolderInPlaceOfTheMusicLeavesTheMenuWithoutIt) {
    GameFolder folder;
    testing::make_folder(folder.game() / "sounds/music/main_menu.mp3");
    folder.add_sound("sounds/menus/main/move.mp3", testing::sine_wav(1, 44100, 0.1));
    auto game = folder.start();
    walk_the_menu_and_leave(folder, *game);
    EXPECT_THAT(
        lines_at(folder, "WARN - "),
        ::testing::ElementsAre("WARN - Could not load the sound sounds/music/main_menu.mp3: "
                               "a folder, not a file"));
}

TEST(BadFilesEndToEnd, AForgedHeaderAndABombAreRefusedAndTheMenuStillAnswers) {
    GameFolder folder;
    // Eleven minutes of silence with no length in its header: only decoding finds it too long.
    auto bomb = testing::flac(2, 48000, 11 * 60 * 48000, testing::Content::Silence);
    testing::claim_flac_frames(bomb, 0);
    folder.add_sound("sounds/music/main_menu.mp3", bomb);
    auto forged = testing::flac(8, 48000, 48000, testing::Content::Tone);
    testing::claim_flac_frames(forged, (std::uint64_t{1} << 31) - 1);
    folder.add_sound("sounds/menus/main/move.mp3", forged);
    auto game = folder.start();
    walk_the_menu_and_leave(folder, *game);
    EXPECT_THAT(lines_at(folder, "WARN - "),
                ::testing::ElementsAre(
                    "WARN - Could not load the sound sounds/music/main_menu.mp3: decodes to more "
                    "than 57600000 samples, the limit for one sound",
                    "WARN - Could not load the sound sounds/menus/main/move.mp3: claims more than "
                    "57600000 samples, the limit for one sound"));
}

struct Target {
    const char* name;
    std::filesystem::path (*path)(const GameFolder&);
};

class OddFileInPlace : public ::testing::TestWithParam<std::tuple<Target, testing::OddFile>> {};

// Start-up ends with one error line naming the file and its reason, and status 1.
TEST_P(OddFileInPlace, EndsStartUpWithOneLine) {
    const auto& [target, odd] = GetParam();
    GameFolder folder;
    const std::filesystem::path path = target.path(folder);
    std::filesystem::remove_all(path);
    odd.make(path);
    auto game = folder.start();
    // A loop of links where settings.dat belongs is metadata that cannot be read: a first run.
    if (std::string(target.name) == "Settings" && std::string(odd.name) == "SymlinkLoop") {
        ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
        ASSERT_TRUE(testing::xdotool_key("Escape"));
        EXPECT_EQ(game->wait_for(10s), 0);
        EXPECT_TRUE(lines_at(folder, "ERROR - ").empty());
        return;
    }
    const auto status = game->wait_for(15s);
    ASSERT_TRUE(status) << "start-up hangs";
    EXPECT_EQ(*status, 1);
    const auto errors = lines_at(folder, "ERROR - ");
    ASSERT_EQ(errors.size(), 1u) << testing::read_file(folder.err());
    EXPECT_THAT(errors[0], HasSubstr(path.filename().string()));
    EXPECT_THAT(errors[0], HasSubstr(std::string(": ") + odd.reason));
    EXPECT_EQ(folder.events().back()["status"], 1);
    EXPECT_FALSE(std::filesystem::exists(folder.game() / "panics.log"));
}

const Target kSettings{"Settings", [](const GameFolder& f) { return f.settings(); }};
const Target kConfig{"Config", [](const GameFolder& f) { return f.game() / "corvalith.json"; }};

INSTANTIATE_TEST_SUITE_P(BadFilesEndToEnd, OddFileInPlace,
                         ::testing::Combine(::testing::Values(kSettings, kConfig),
                                            ::testing::ValuesIn(testing::odd_files())),
                         [](const auto& param_info) {
                             return std::string(std::get<0>(param_info.param).name) +
                                    std::get<1>(param_info.param).name;
                         });

TEST(BadFilesEndToEnd, CorvalithConfigNamingAFolderIsOneLine) {
    GameFolder folder;
    testing::make_folder(folder.dir.path() / "elsewhere");
    auto game = folder.start({{"CORVALITH_CONFIG", (folder.dir.path() / "elsewhere").string()}});
    EXPECT_EQ(game->wait_for(15s), 1);
    EXPECT_THAT(lines_at(folder, "ERROR - "),
                ::testing::ElementsAre("ERROR - " + (folder.dir.path() / "elsewhere").string() +
                                       ": a folder, not a file"));
}

// The clock went back after the last save: the file is refused, and said to be from the future.
TEST(BadFilesEndToEnd, SettingsFromTheFutureAreRefusedAsSuch) {
    GameFolder folder;
    const auto sealer = dm::PayloadSealer::create(testing::kE2eSettingsKey);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const std::string json = "{}";
    std::filesystem::create_directories(folder.settings().parent_path());
    std::ofstream(folder.settings()) << sealer->seal_at(
        std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
        static_cast<std::uint64_t>(now.count()) + 3600);
    auto game = folder.start();
    EXPECT_EQ(game->wait_for(15s), 1);
    const auto errors = lines_at(folder, "ERROR - ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("was saved at a later time than the clock shows now"));
    EXPECT_TRUE(folder.find("speak", errors[0].substr(8))) << "the error is spoken";
}

// A save killed half-way left its temporary file; the next start clears it away.
TEST(BadFilesEndToEnd, AStartRemovesTheTemporaryFileOfAKilledSave) {
    GameFolder folder;
    const auto stale = folder.settings().parent_path() / ".settings.dat.k9Xq2B";
    std::filesystem::create_directories(stale.parent_path());
    std::ofstream(stale) << "gAAAAA";
    auto game = folder.start();
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    EXPECT_EQ(game->wait_for(10s), 0);
}

}  // namespace
}  // namespace corvalith
