#include "screens/dialog.hpp"

#include <gtest/gtest.h>

#include "support/test_context.hpp"

namespace corvalith {
namespace {

using testing::TestContext;
using Lines = std::vector<std::string>;

// The notification sound played each time a line is presented.
constexpr const char* kDialogSound = "sounds/notifications/dialog.mp3";

// The traced events in a compact form: "sound <path>" or "speak <text>" (interrupting only).
Lines describe(const std::vector<nlohmann::json>& events) {
    // describe checks that every sound is one-shot and every speech interrupts. Any other kind of
    // event is kept as its JSON dump, so an unexpected event shows up in the comparison.
    Lines out;
    for (const auto& e : events) {
        if (e["event"] == "sound") {
            EXPECT_EQ(e["looping"], false);
            out.push_back("sound " + e["path"].get<std::string>());
        } else if (e["event"] == "speak") {
            EXPECT_EQ(e["interrupt"], true);
            out.push_back("speak " + e["text"].get<std::string>());
        } else {
            out.push_back(e.dump());
        }
    }
    return out;
}

TEST(DialogLines, SplitOnLineFeedsOnly) {
    struct Case {
        std::string message;
        Lines lines;
    };
    // Only '\n' splits, so "a\r\nb" keeps the '\r' on its first line. An empty message is one
    // empty line, and a trailing line feed adds an empty last line, so "\n" gives two lines.
    const std::vector<Case> cases = {
        {"", {""}},
        {"Error: Invalid email address", {"Error: Invalid email address"}},
        {"first\nsecond", {"first", "second"}},
        {"first\n", {"first", ""}},
        {"\n", {"", ""}},
        {"a\r\nb", {"a\r", "b"}},
        {"a\n\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Dialog::split_lines(c.message), c.lines) << c.message;
}

// Entering presents line 0; every Enter but the last presents the next line; the last one pops.
TEST(DialogLines, EachLineNeedsOneEnter) {
    struct Case {
        std::string message;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"One line", {"One line"}},
        {"Line one\nLine two", {"Line one", "Line two"}},
        {"Trailing\n", {"Trailing", ""}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        TestContext t;
        Dialog dialog(c.message);
        ASSERT_TRUE(dialog.on_enter(t.ctx()));
        EXPECT_EQ(describe(t.take_events()),
                  (Lines{std::string("sound ") + kDialogSound, "speak " + c.lines[0]}))
            << c.message;
        for (std::size_t i = 1; i < c.lines.size(); ++i) {
            t.press({key::Enter});
            auto result = dialog.update(t.ctx(), 0);
            ASSERT_TRUE(result);
            EXPECT_TRUE(result->is_none()) << c.message;
            EXPECT_EQ(describe(t.take_events()),
                      (Lines{std::string("sound ") + kDialogSound, "speak " + c.lines[i]}))
                << c.message;
            // line() is the index of the presented line; it advances by one per Enter.
            EXPECT_EQ(dialog.line(), i);
        }
        t.press({key::Enter});
        auto result = dialog.update(t.ctx(), 0);
        ASSERT_TRUE(result);
        // The last Enter returns a Pop of exactly one screen.
        auto* pop = std::get_if<Transition::Pop>(&result->value);
        ASSERT_NE(pop, nullptr) << c.message;
        EXPECT_EQ(pop->count, 1u);
        EXPECT_TRUE(t.take_events().empty()) << "closing says nothing";
    }
}

TEST(DialogKeys, ArrowsRepeatTheLineWithoutTheSound) {
    TestContext t;
    Dialog dialog("first\nsecond");
    ASSERT_TRUE(dialog.on_enter(t.ctx()));
    t.press({key::Enter});
    ASSERT_TRUE(dialog.update(t.ctx(), 0));
    t.take_events();
    for (Keycode k : {key::Left, key::Right, key::Up, key::Down}) {
        // press_repeat marks the key as auto-repeated, and arrows still act on it.
        t.press_repeat({k});
        auto result = dialog.update(t.ctx(), 0);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->is_none());
        EXPECT_EQ(describe(t.take_events()), Lines{"speak second"}) << k;
    }
}

TEST(DialogKeys, ArrowAndEnterInOneTickRepeatThenAdvance) {
    TestContext t;
    Dialog dialog("first\nsecond");
    ASSERT_TRUE(dialog.on_enter(t.ctx()));
    t.take_events();
    // Within one tick Down is handled before Enter. "first" is repeated, then the sound plays and
    // "second" is spoken.
    t.press({key::Down, key::Enter});
    ASSERT_TRUE(dialog.update(t.ctx(), 0));
    EXPECT_EQ(describe(t.take_events()),
              (Lines{"speak first", std::string("sound ") + kDialogSound, "speak second"}));
}

TEST(DialogKeys, NoWayOutButEnter) {
    TestContext t;
    Dialog dialog("only");
    ASSERT_TRUE(dialog.on_enter(t.ctx()));
    t.take_events();
    // Escape, Backspace, Space and a window close request all leave the result none.
    t.press({key::Escape, key::Backspace, key::Space});
    t->input.request_close();
    auto result = dialog.update(t.ctx(), 0);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    // Enter's auto-repeat does not count: a held Enter cannot skip through a message.
    t.press_repeat({key::Enter});
    result = dialog.update(t.ctx(), 0);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    EXPECT_TRUE(t.take_events().empty());
}

TEST(DialogKeys, DoesNothingBelowTheTop) {
    TestContext t;
    Dialog dialog("first\nsecond");
    ASSERT_TRUE(dialog.on_enter(t.ctx()));
    t.take_events();
    t.press({key::Enter, key::Up});
    auto result = dialog.update(t.ctx(), 1);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    EXPECT_EQ(dialog.line(), 0u);
    EXPECT_TRUE(t.take_events().empty());
}

TEST(DialogKeys, SpeechErrorsAreReturned) {
    TestContext t;
    Dialog dialog("first\nsecond");
    t.fail_speech(true);
    // on_enter reports the speech failure, and update fails both for an arrow repeat and for an
    // Enter that advances.
    EXPECT_FALSE(dialog.on_enter(t.ctx()));
    t.press({key::Up});
    EXPECT_FALSE(dialog.update(t.ctx(), 0));
    t.press({key::Enter});
    EXPECT_FALSE(dialog.update(t.ctx(), 0));
}

}  // namespace
}  // namespace corvalith
