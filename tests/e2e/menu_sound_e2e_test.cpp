// The main menu as heard: OpenAL Soft's wave backend records what the client plays, and the trace
// says when each key was handled.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "support/audio_samples.hpp"
#include "support/game_folder.hpp"
#include "support/wav.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using testing::GameFolder;

class MenuSound : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.add_sound("sounds/music/main_menu.mp3", testing::sine_wav(1, 44100, 2.0, 440));
        folder.add_sound("sounds/menus/main/move.mp3", testing::sine_wav(1, 44100, 0.4, 1500));
    }
    // Writes an OpenAL Soft config that selects the wave driver and records stereo int16 at 44100
    // to name.wav. It also removes the trace, so find sees only this run's events.
    std::unique_ptr<testing::Process> start_recording(const std::string& name) {
        // wav is replaced on each call, so read_wav always reads the latest recording.
        wav = folder.dir.path() / (name + ".wav");
        const auto conf = folder.dir.path() / (name + ".conf");
        std::ofstream(conf) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\n"
                               "frequency=44100\n[wave]\nfile="
                            << wav.string() << "\n";
        std::filesystem::remove(folder.trace());
        return folder.start({{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf.string()}});
    }
    // Returns the event's ms field in seconds. If the event is missing, the test fails and 0 is
    // returned.
    double at(const std::string& event, const std::string& text) {
        auto e = folder.find(event, text);
        EXPECT_TRUE(e) << event << " " << text;
        return e ? (*e)["ms"].get<double>() / 1000.0 : 0;
    }

    GameFolder folder;
    std::filesystem::path wav;
};

TEST_F(MenuSound, MusicPlaysMovesAreHeardAndTheVolumeIsRemembered) {
    auto game = start_recording("first");
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    // The music plays alone for a while, which gives the later window of full music level.
    std::this_thread::sleep_for(1200ms);
    ASSERT_TRUE(testing::xdotool_key("Down"));
    ASSERT_TRUE(folder.wait_for("sound", "sounds/menus/main/move.mp3"));
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(testing::xdotool_key("Next Next Next"));  // Page Down three times
    std::this_thread::sleep_for(300ms);
    // The quiet window starts 1.3 s after the move sound, once that sound and the three volume
    // steps have passed. For example, a move at 2.0 s gives a window from 3.3 s to 4.3 s, which
    // the sleeps of 300 ms and 1500 ms after the keys still cover.
    const double quiet_from = at("sound", "sounds/menus/main/move.mp3") + 1.3;
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    ASSERT_EQ(game->wait_for(10s), 0);

    auto music = folder.find("sound", "sounds/music/main_menu.mp3");
    ASSERT_TRUE(music);
    EXPECT_EQ((*music)["looping"], true);

    const testing::Recording first = testing::read_wav(wav);
    const double menu = at("speak", "Main Menu. 4 items");
    const double down = at("sound", "sounds/menus/main/move.mp3");
    // Music alone, measured from 0.3 s after the menu is spoken to 0.2 s before the move.
    const double full = first.rms(menu + 0.3, down - 0.2);
    EXPECT_GT(full, 0.01) << "the music should be heard";
    double loudest_move = 0;
    // 100 ms windows, stepped every 50 ms from 0.1 s before the move to 0.6 s after it. The
    // loudest of them must beat the music alone by 30%.
    for (double t = down - 0.1; t < down + 0.6; t += 0.05)
        loudest_move = std::max(loudest_move, first.rms(t, t + 0.1));
    EXPECT_GT(loudest_move, full * 1.3) << "the move sound adds to the music";
    const double reduced = first.rms(quiet_from, quiet_from + 1.0);
    EXPECT_NEAR(reduced / full, 0.7, 0.1) << "three steps of 0.1 down";

    auto saved = testing::open_with_python(folder.settings(), testing::kE2eSettingsKey);
    ASSERT_TRUE(saved);
    // Subtracting 0.1 three times from 1.0 in doubles gives 0.9, 0.8 and then 0.7000000000000001.
    // That last value is the stored string.
    EXPECT_NE(saved->find("\"menu_music_volume\": \"0.7000000000000001\""), std::string::npos)
        << *saved;

    // The next start applies the stored volume to the music.
    auto second_run = start_recording("second");
    ASSERT_TRUE(folder.wait_spoken("Main Menu. 4 items"));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    ASSERT_EQ(second_run->wait_for(10s), 0);
    const testing::Recording second = testing::read_wav(wav);
    const double again = at("speak", "Main Menu. 4 items");
    // The second run's music, measured with no key pressed, is compared with the first run's full
    // level.
    EXPECT_NEAR(second.rms(again + 0.3, again + 1.3) / full, 0.7, 0.1);
}

}  // namespace
}  // namespace corvalith
