// The real binary with each speaking back-end: what reaches the speech service, and that the
// program ends when the player leaves, whatever threads and streams the speech library keeps.
#include <gmock/gmock.h>

#include <fstream>

#include "support/game_folder.hpp"
#include "support/ssip_stand_in.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::GameFolder;
using ::testing::StartsWith;

// The last commands the service received, `count` of them.
std::vector<std::string> last(const std::vector<std::string>& commands, std::size_t count) {
    if (commands.size() < count) return commands;
    return {commands.end() - static_cast<std::ptrdiff_t>(count), commands.end()};
}

void corrupt_settings(const GameFolder& folder) {
    std::filesystem::create_directories(folder.settings().parent_path());
    std::ofstream(folder.settings()) << "gAAAAAB-this-is-not-a-token";
}

class SpeechDispatcherEndToEnd : public ::testing::Test {
  protected:
    std::unique_ptr<testing::Process> start() {
        return folder.start(
            {{"CORVALITH_SPEECH", "speechd"}, {"SPEECHD_ADDRESS", service.address()}});
    }

    testing::SsipStandIn service;
    GameFolder folder;
};

// libspeechd's reader thread waits in a read on its socket stream, holding the stream's lock, for
// as long as the service stays quiet; nothing on the way out may wait for that lock.
TEST_F(SpeechDispatcherEndToEnd, SpeaksTheMenuThroughTheServiceAndEndsRightAfterEscape) {
    auto game = start();
    ASSERT_TRUE(service.wait_spoken("Main Menu. 4 items"));
    EXPECT_THAT(service.commands().front(), StartsWith("SET SELF CLIENT_NAME"));
    EXPECT_THAT(last(service.commands(), 3), ElementsAre("CANCEL SELF", "SET SELF PRIORITY MESSAGE",
                                                         "SPEAK Main Menu. 4 items"));

    ASSERT_TRUE(testing::xdotool_key("Down"));
    ASSERT_TRUE(service.wait_spoken("Login. 1 of 4"));
    EXPECT_THAT(last(service.commands(), 3),
                ElementsAre("CANCEL SELF", "SET SELF PRIORITY MESSAGE", "SPEAK Login. 1 of 4"));

    ASSERT_TRUE(testing::xdotool_key("Escape"));
    EXPECT_EQ(game->wait_for(1s), 0) << "still running after Escape";
    EXPECT_EQ(folder.events().back()["event"], "exit");
    EXPECT_TRUE(std::filesystem::exists(folder.settings()));
    // The service learns that the client has gone.
    EXPECT_TRUE(testing::wait_until([&] { return service.disconnected() == 1; }, 5s));
}

// A start-up that fails after speech is up says why, then closes the connection and ends.
TEST_F(SpeechDispatcherEndToEnd, AFailedStartUpIsSpokenAndTheProgramEnds) {
    corrupt_settings(folder);
    auto game = start();
    EXPECT_EQ(game->wait_for(10s), 1);
    auto said = folder.find("speak");
    ASSERT_TRUE(said);
    EXPECT_TRUE(service.wait_spoken((*said)["text"].get<std::string>()));
    EXPECT_TRUE(testing::wait_until([&] { return service.disconnected() == 1; }, 5s));
}

// A machine without a sound card: no ALSA device, no PulseAudio server (also on a desktop that
// has them, so the test never speaks aloud).
class EspeakEndToEnd : public ::testing::Test {
  protected:
    std::unique_ptr<testing::Process> start() {
        const auto empty_alsa_config = folder.dir.path() / "alsa.conf";
        std::ofstream(empty_alsa_config) << "";
        return folder.start({{"CORVALITH_SPEECH", "espeak"},
                             {"ALSOFT_DRIVERS", "null"},
                             {"ALSA_CONFIG_PATH", empty_alsa_config.string()},
                             {"PULSE_SERVER", (folder.dir.path() / "no-pulse").string()}});
    }

    GameFolder folder;
};

TEST_F(EspeakEndToEnd, EndsRightAfterEscapeWithoutASoundCard) {
    auto game = start();
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    EXPECT_EQ(game->wait_for(1s), 0) << "still running after Escape";
    EXPECT_EQ(folder.events().back()["event"], "exit");
}

// The failed start-up waits for the error to be spoken; with no audio device that wait ends too.
TEST_F(EspeakEndToEnd, AFailedStartUpWaitsForItsWordsAndEndsWithoutASoundCard) {
    corrupt_settings(folder);
    auto game = start();
    EXPECT_EQ(game->wait_for(10s), 1);
    EXPECT_TRUE(folder.find("speak"));
    EXPECT_EQ(folder.events().back()["event"], "exit");
}

}  // namespace
}  // namespace corvalith
