/*
 * Tests Menu, mostly through the four-item menu from make_main_menu. Entry speaks the title and
 * count, interrupting, and starts looping music. Arrows move with wrap-around, speaking "label. i
 * of n" and then playing the move sound. Enter plays the enter sound and runs the item's action,
 * and Page Up/Down step a stored music volume. Escape or a close request pops, a nonzero depth
 * ignores keys, and speech failures are returned. MenuMusicPosition plays real sealed audio
 * through a StateManager to check when the music pauses, keeps its place or starts over.
 */
#include "screens/menu.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "config/settings.hpp"
#include "game/game_screen.hpp"
#include "game/main_menu.hpp"
#include "net/dm.hpp"
#include "support/audio_samples.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

using testing::SpokenLine;
using testing::TestContext;

class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // on_enter runs once per test. Its speech is kept in entry so later take_speech calls see
        // only what the test's own keys cause.
        ASSERT_TRUE(menu->on_enter(t.ctx()));
        entry = t.take_speech();
    }
    Result<Transition> press(std::initializer_list<Keycode> keys) {
        t.press(keys);
        // Depth 0: the menu is the top screen.
        return menu->update(t.ctx(), 0);
    }
    std::vector<std::string> spoken_after(std::initializer_list<Keycode> keys) {
        EXPECT_TRUE(press(keys));
        // take_texts drops the interrupt flags and returns only the spoken strings.
        return t.take_texts();
    }

    TestContext t;
    std::unique_ptr<Menu> menu = make_main_menu();
    std::vector<SpokenLine> entry;
};

TEST_F(MainMenuTest, EntryAnnouncesTitleAndCountInterrupting) {
    EXPECT_EQ(entry, (std::vector<SpokenLine>{{"Main Menu. 4 items", true}}));
}

TEST_F(MainMenuTest, ArrowsMoveWithWrapAround) {
    struct Step {
        Keycode key;
        std::string spoken;
    };
    // Nothing is selected after entry, so the first Down lands on item 1. Down from item 4 wraps
    // to 1, and Up from 1 wraps to 4.
    const std::vector<Step> steps = {
        {key::Down, "Login. 1 of 4"},          {key::Down, "Login as. 2 of 4"},
        {key::Down, "create account. 3 of 4"}, {key::Down, "Exit. 4 of 4"},
        {key::Down, "Login. 1 of 4"},          {key::Up, "Exit. 4 of 4"},
        {key::Up, "create account. 3 of 4"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(spoken_after({step.key}), std::vector<std::string>{step.spoken});
    }
}

// What one Down press traces: the interrupting announcement, then the move sound once.
TEST_F(MainMenuTest, AMoveSpeaksThenPlaysTheMoveSound) {
    // Clears the entry trace first, so only this press's events remain.
    t.take_events();
    press({key::Down});
    auto events = t.take_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "speak");
    EXPECT_EQ(events[0]["interrupt"], true);
    EXPECT_EQ(events[1]["event"], "sound");
    EXPECT_EQ(events[1]["path"], "sounds/menus/main/move.mp3");
    EXPECT_EQ(events[1]["looping"], false);
}

TEST_F(MainMenuTest, EnterPlaysTheEnterSoundBeforeTheAction) {
    press({key::Down});
    t.take_events();
    press({key::Enter});
    auto events = t.take_events();
    ASSERT_FALSE(events.empty());
    // The enter sound is the first event, ahead of anything the Login action does.
    EXPECT_EQ(events[0]["path"], "sounds/menus/main/enter.mp3");
}

TEST_F(MainMenuTest, EntryStartsTheMusicLooping) {
    auto events = t.take_events();  // what SetUp's on_enter traced
    // Entry traces two events: the announcement, then the music started looping.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["path"], "sounds/music/main_menu.mp3");
    EXPECT_EQ(events[1]["looping"], true);
}

TEST_F(MainMenuTest, PageKeysStepTheVolumeAndRememberIt) {
    // From 1: ten steps down drift through the values that doubles give, and stop above 0.1.
    std::vector<std::string> stored;
    // Each press may store the new volume as a string under "menu_music_volume"; "absent" marks a
    // press after which nothing is stored.
    for (int i = 0; i < 11; ++i) {
        press({key::PageDown});
        stored.push_back(t->settings.get("menu_music_volume").value_or("absent"));
    }
    // Steps of 0.1 in double arithmetic give 1 - 0.1 = 0.9 and 0.9 - 0.1 = 0.8, but 0.8 - 0.1 =
    // 0.7000000000000001. The ninth step reaches 0.10000000000000014.
    EXPECT_EQ(stored[0], "0.9");
    EXPECT_EQ(stored[1], "0.8");
    EXPECT_EQ(stored[2], "0.7000000000000001");
    EXPECT_EQ(stored[8], "0.10000000000000014");
    EXPECT_EQ(stored[9], stored[10]) << "no step below 0.1";
    EXPECT_EQ(stored[9].find('e'), std::string::npos) << "never in exponent form";
    // Twelve Page Up presses are more than the eleven steps taken down, and the volume stops at
    // exactly "1".
    for (int i = 0; i < 12; ++i) press({key::PageUp});
    EXPECT_EQ(t->settings.get("menu_music_volume"), "1");
}

TEST_F(MainMenuTest, PageUpAtFullVolumeDoesNothing) {
    // At full volume Page Up changes nothing, so the setting is never written.
    press({key::PageUp});
    EXPECT_FALSE(t->settings.contains("menu_music_volume"));
}

TEST(MenuMusic, StoredVolumeIsAppliedOnEntryAndGarbageIgnored) {
    struct Case {
        std::string stored;
        std::optional<std::string> after;
    };
    // "0.30000000000000004" must come back unchanged, so entry applies the stored string without
    // rewriting it. "loud" also stays stored, since entry only reads it.
    for (const Case& c : {Case{"0.5", "0.5"}, Case{"0.30000000000000004", "0.30000000000000004"},
                          Case{"loud", "loud"}}) {
        TestContext t;
        t->settings.set("menu_music_volume", c.stored);
        auto menu = make_main_menu();
        ASSERT_TRUE(menu->on_enter(t.ctx())) << c.stored;
        EXPECT_EQ(t->settings.get("menu_music_volume"), c.after);
        // Page Down then works from the stored gain (or from 1 when it was garbage).
        t.press({key::PageDown});
        ASSERT_TRUE(menu->update(t.ctx(), 0));
        // The expected value uses the same formatting as the menu. An unparsable setting counts as
        // gain 1, so Page Down gives 0.9.
        double expected = (c.stored == "loud" ? 1.0 : std::stod(c.stored)) - 0.1;
        EXPECT_EQ(t->settings.get("menu_music_volume"), config::format_volume(expected));
    }
}

TEST(MenuMusic, MenusWithoutMusicIgnoreVolumeKeys) {
    TestContext t;
    // A Menu built without a music path; its one item has a null action.
    Menu menu("Track whom?", {{nullptr, "alice"}});
    ASSERT_TRUE(menu.on_enter(t.ctx()));
    t.press({key::PageDown});
    ASSERT_TRUE(menu.update(t.ctx(), 0));
    EXPECT_FALSE(t->settings.contains("menu_music_volume"));
    // An item without an action does nothing on Enter, and plays no sound.
    t.press({key::Down});
    ASSERT_TRUE(menu.update(t.ctx(), 0));
    t.take_events();
    t.press({key::Enter});
    auto result = menu.update(t.ctx(), 0);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    EXPECT_TRUE(t.take_events().empty());
}

TEST_F(MainMenuTest, FirstUpSelectsTheLastItem) {
    EXPECT_EQ(spoken_after({key::Up}), std::vector<std::string>{"Exit. 4 of 4"});
    // selection() is zero-based, so the fourth item is index 3.
    EXPECT_EQ(menu->selection(), 3u);
}

TEST_F(MainMenuTest, EnterWithoutSelectionDoesNothing) {
    auto result = press({key::Enter});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    // With no item selected, Enter returns none and speaks nothing.
    EXPECT_TRUE(t.take_speech().empty());
}

TEST_F(MainMenuTest, ControlStopsSpeechBeforeTheMove) {
    // Control stops speech, traced as "[stop]", before the Down in the same tick is handled.
    EXPECT_EQ(spoken_after({key::RightControl, key::Down}),
              (std::vector<std::string>{"[stop]", "Login. 1 of 4"}));
}

TEST_F(MainMenuTest, BothArrowsInOneTickMoveTwice) {
    // Down is handled before Up, so one tick moves to Login and then wraps back to Exit.
    EXPECT_EQ(spoken_after({key::Down, key::Up}),
              (std::vector<std::string>{"Login. 1 of 4", "Exit. 4 of 4"}));
}

TEST_F(MainMenuTest, AutoRepeatMoves) {
    t.press({});
    // The second argument marks this press as an auto-repeat, which the menu still treats as a
    // move.
    t->input.key_down(key::Down, true);
    ASSERT_TRUE(menu->update(t.ctx(), 0));
    EXPECT_EQ(t.take_texts(), std::vector<std::string>{"Login. 1 of 4"});
}

TEST_F(MainMenuTest, EscapeAndCloseRequestPopTheMenu) {
    auto escaped = press({key::Escape});
    ASSERT_TRUE(escaped);
    ASSERT_TRUE(std::holds_alternative<Transition::Pop>(escaped->value));
    // Escape pops exactly one screen.
    EXPECT_EQ(std::get<Transition::Pop>(escaped->value).count, 1u);

    // An empty press starts a tick with no keys down, so the pop below comes from the close
    // request alone.
    t.press({});
    t->input.request_close();
    auto closed = menu->update(t.ctx(), 0);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(std::holds_alternative<Transition::Pop>(closed->value));
}

TEST_F(MainMenuTest, ExitItemPopsAndAccountItemsPushAScreen) {
    press({key::Up});
    // Up from no selection goes to Exit, whose action pops.
    auto exit = press({key::Enter});
    ASSERT_TRUE(exit);
    EXPECT_TRUE(std::holds_alternative<Transition::Pop>(exit->value));

    // "Login", "Login as" and "create account" open the game in their account mode.
    for (AccountMode mode :
         {AccountMode::Login, AccountMode::LoginAs, AccountMode::CreateAccount}) {
        // After Exit, each Down moves one item forward, wrapping to Login, then Login as, then
        // create account, matching the order of the modes.
        press({key::Down});
        auto chosen = press({key::Enter});
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(std::holds_alternative<Transition::Push>(chosen->value));
        auto* game =
            dynamic_cast<GameScreen*>(std::get<Transition::Push>(chosen->value).state.get());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->session().mode, mode);
    }
}

TEST_F(MainMenuTest, IgnoresKeysBelowTheTop) {
    t.press({key::Down, key::Escape});
    // At depth 1, Down and Escape are both ignored and nothing is spoken.
    auto result = menu->update(t.ctx(), 1);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    EXPECT_TRUE(t.take_speech().empty());
}

TEST_F(MainMenuTest, SpeechErrorsAreReturned) {
    t.fail_speech(true);
    EXPECT_FALSE(press({key::Down}));
}

// The menu's music as the player hears it, through its playback position: the test context's
// folder, with the music sealed under the test key, is the working folder.
class MenuMusicPosition : public ::testing::Test {
  protected:
    void SetUp() override {
        // The working directory is saved so TearDown can restore it for the tests that follow.
        previous_ = std::filesystem::current_path();
        // The music is written under the relative path kMusic, so the menu finds it only while the
        // context's folder is the working directory.
        std::filesystem::current_path(t.dir());
        auto sealer = dm::PayloadSealer::create(testing::kTestKey);
        ASSERT_TRUE(sealer);
        const auto music = testing::sine_wav(2, 44100, 3.0);
        // The generated WAV bytes are sealed with the test key, and the resulting token is what
        // gets written to the music path.
        const std::string token = sealer->seal(std::span<const std::uint8_t>(music));
        testing::write_bytes(kMusic, token.data(), token.size());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    static constexpr const char* kMusic = "sounds/music/main_menu.mp3";

    // A menu with the music whose one item goes back to the main menu (keeps one screen).
    std::unique_ptr<Menu> menu_with_music() {
        // The item's action truncates the stack to one screen, which is this menu itself when it
        // is the only screen.
        auto back = [](const MenuItem&, Context&, Menu&) -> Result<Transition> {
            return Transition::truncate(1);
        };
        return std::make_unique<Menu>("Main", std::vector<MenuItem>{{back, "Back"}}, kMusic);
    }

    // -1 stands for no playback position; it lies below any target that played_past waits for.
    double position(const Menu& menu) { return menu.music()->playback_position().value_or(-1); }

    // Waits (real time) until the music has played for `seconds`; returns where it is.
    double played_past(const Menu& menu, double seconds) {
        // The 20-second deadline keeps the poll from hanging if playback never advances; the check
        // after the loop then fails instead.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (position(menu) < seconds && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(position(menu), seconds);
        return position(menu);
    }

    TestContext t;
    StateManager states;
    std::filesystem::path previous_;
};

TEST_F(MenuMusicPosition, AResumeWithNothingPoppedKeepsTheMusicWhereItIs) {
    auto owned = menu_with_music();
    Menu* menu = owned.get();
    ASSERT_TRUE(states.push(std::move(owned), t.ctx()));
    ASSERT_NE(menu->music(), nullptr);
    ASSERT_FALSE(menu->music()->silent());

    // A pop of no screens resumes the top screen, which was never paused.
    double before = played_past(*menu, 0.2);
    // pop(0) removes nothing but resumes the top screen, and the music position must not go back.
    ASSERT_TRUE(states.pop(0, t.ctx()));
    EXPECT_GE(position(*menu), before);

    // So does going back to the main menu from the main menu itself.
    before = played_past(*menu, before + 0.1);
    t.press({key::Down});
    ASSERT_TRUE(states.tick(t.ctx()));
    t.press({key::Enter});
    // Back truncates the stack to this menu alone, so the menu is resumed the same way and the
    // music must not start over.
    ASSERT_EQ(*states.tick(t.ctx()), true);
    EXPECT_GE(position(*menu), before);
}

TEST_F(MenuMusicPosition, AScreenOnTopPausesTheMusicAndItStartsOverAfterwards) {
    auto owned = menu_with_music();
    Menu* menu = owned.get();
    ASSERT_TRUE(states.push(std::move(owned), t.ctx()));
    played_past(*menu, 0.2);
    ASSERT_TRUE(states.push(
        std::make_unique<Menu>("Track whom?", std::vector<MenuItem>{{nullptr, "a"}}), t.ctx()));
    const double paused = position(*menu);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // While paused, the position does not move over 100 ms of real time.
    EXPECT_EQ(position(*menu), paused);
    ASSERT_TRUE(states.pop(1, t.ctx()));
    // Popping the upper screen resumes the menu, and the music starts over near zero rather than
    // from where it paused.
    EXPECT_LT(position(*menu), 0.1);
}

TEST(MenuTexts, SingularAndPluralCounts) {
    // Counts of 0 and 1 use the form "item ", and 2 uses "items".
    EXPECT_EQ(Menu::entry_announcement("Track whom?", 1), "Track whom? Menu. 1 item ");
    EXPECT_EQ(Menu::entry_announcement("Are you sure you want to exit?", 2),
              "Are you sure you want to exit? Menu. 2 items");
    EXPECT_EQ(Menu::entry_announcement("Empty", 0), "Empty Menu. 0 item ");
}

}  // namespace
}  // namespace corvalith
