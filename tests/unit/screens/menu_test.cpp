#include <gtest/gtest.h>

#include "screens/menu.hpp"
#include "shell/main_menu.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

using testing::SpokenLine;
using testing::TestContext;

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(menu->on_enter(t.ctx()));
        entry = t.take_speech();
    }
    Result<Transition> press(std::initializer_list<Keycode> keys) {
        t.press(keys);
        return menu->update(t.ctx(), 0);
    }
    std::vector<std::string> spoken_after(std::initializer_list<Keycode> keys) {
        EXPECT_TRUE(press(keys));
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
    const std::vector<Step> steps = {
        {key::Down, "Login. 1 of 4"},          {key::Down, "Login as. 2 of 4"},
        {key::Down, "create account. 3 of 4"}, {key::Down, "Exit. 4 of 4"},
        {key::Down, "Login. 1 of 4"},          {key::Up, "Exit. 4 of 4"},
        {key::Up, "create account. 3 of 4"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(spoken_after({step.key}), std::vector<std::string>{step.spoken});
    }
    EXPECT_EQ(t.take_events().back()["interrupt"], true);
}

TEST_F(MainMenuTest, FirstUpSelectsTheLastItem) {
    EXPECT_EQ(spoken_after({key::Up}), std::vector<std::string>{"Exit. 4 of 4"});
    EXPECT_EQ(menu->selection(), 3u);
}

TEST_F(MainMenuTest, EnterWithoutSelectionDoesNothing) {
    auto result = press({key::Enter});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    EXPECT_TRUE(t.take_speech().empty());
}

TEST_F(MainMenuTest, ControlStopsSpeechBeforeTheMove) {
    EXPECT_EQ(spoken_after({key::RightControl, key::Down}),
              (std::vector<std::string>{"[stop]", "Login. 1 of 4"}));
}

TEST_F(MainMenuTest, BothArrowsInOneTickMoveTwice) {
    EXPECT_EQ(spoken_after({key::Down, key::Up}),
              (std::vector<std::string>{"Login. 1 of 4", "Exit. 4 of 4"}));
}

TEST_F(MainMenuTest, AutoRepeatMoves) {
    t.press({});
    t->input.key_down(key::Down, true);
    ASSERT_TRUE(menu->update(t.ctx(), 0));
    EXPECT_EQ(t.take_texts(), std::vector<std::string>{"Login. 1 of 4"});
}

TEST_F(MainMenuTest, EscapeAndCloseRequestPopTheMenu) {
    auto escaped = press({key::Escape});
    ASSERT_TRUE(escaped);
    ASSERT_TRUE(std::holds_alternative<Transition::Pop>(escaped->value));
    EXPECT_EQ(std::get<Transition::Pop>(escaped->value).count, 1u);

    t.press({});
    t->input.request_close();
    auto closed = menu->update(t.ctx(), 0);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(std::holds_alternative<Transition::Pop>(closed->value));
}

TEST_F(MainMenuTest, ExitItemPopsAndAccountItemsPushAScreen) {
    press({key::Up});
    auto exit = press({key::Enter});
    ASSERT_TRUE(exit);
    EXPECT_TRUE(std::holds_alternative<Transition::Pop>(exit->value));

    press({key::Down});
    auto login = press({key::Enter});
    ASSERT_TRUE(login);
    ASSERT_TRUE(std::holds_alternative<Transition::Push>(login->value));
    auto& pushed = std::get<Transition::Push>(login->value).state;
    t.take_speech();
    ASSERT_TRUE(pushed->on_enter(t.ctx()));
    EXPECT_EQ(t.take_texts(), std::vector<std::string>{"Not available yet"});
}

TEST_F(MainMenuTest, IgnoresKeysBelowTheTop) {
    t.press({key::Down, key::Escape});
    auto result = menu->update(t.ctx(), 1);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    EXPECT_TRUE(t.take_speech().empty());
}

TEST_F(MainMenuTest, SpeechErrorsAreReturned) {
    t.fail_speech(true);
    EXPECT_FALSE(press({key::Down}));
}

TEST(MenuTexts, SingularAndPluralCounts) {
    EXPECT_EQ(Menu::entry_announcement("Track whom?", 1), "Track whom? Menu. 1 item ");
    EXPECT_EQ(Menu::entry_announcement("Are you sure you want to exit?", 2),
              "Are you sure you want to exit? Menu. 2 items");
    EXPECT_EQ(Menu::entry_announcement("Empty", 0), "Empty Menu. 0 item ");
}

}  // namespace
}  // namespace corvalith
