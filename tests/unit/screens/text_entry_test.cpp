/*
 * Tests TextEntry, a screen that edits a UTF-8 text with a character cursor and speaks each
 * change, and character_name, which names one character for that speech. In each tick at most one
 * key branch runs, in a fixed order from paste down to F1. Characters typed in that tick are
 * inserted only when no branch ran. Enter hands the text to the callback and Escape hands it an
 * empty text, and update returns the callback's transition. F1 toggles the echo through the
 * "input_speak" setting; a masked entry never speaks a character, and a nonzero depth ignores
 * everything.
 */
#include "screens/text_entry.hpp"

#include <gtest/gtest.h>

#include "config/settings.hpp"
#include "screens/character_name.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

using testing::SpokenLine;
using testing::TestContext;
using Texts = std::vector<std::string>;

// The V and C letter keys, used with either Control key for paste and copy.
const Keycode kV = key::letter('v');
const Keycode kC = key::letter('c');

TEST(CharacterName, NamesEveryKindOfCharacter) {
    struct Case {
        char32_t c;
        std::string name;
    };
    // ASCII capitals read "Capital X", and ASCII punctuation uses its Unicode character name.
    // Space reads "Space". Lowercase letters, digits, tab and characters outside ASCII are
    // returned as themselves.
    const std::vector<Case> cases = {
        {U' ', "Space"},
        {U'A', "Capital A"},
        {U'Z', "Capital Z"},
        {U'a', "a"},
        {U'z', "z"},
        {U'!', "EXCLAMATION MARK"},
        {U'/', "SOLIDUS"},
        {U':', "COLON"},
        {U'.', "FULL STOP"},
        {U'@', "COMMERCIAL AT"},
        {U'[', "LEFT SQUARE BRACKET"},
        {U'`', "GRAVE ACCENT"},
        {U'{', "LEFT CURLY BRACKET"},
        {U'~', "TILDE"},
        {U'0', "0"},
        {U'9', "9"},
        {U'\u00e9', "\u00e9"},
        {U'\u00c9', "\u00c9"},  // only ASCII capitals are "Capital"
        {U'\t', "\t"},
        {U'\u20ac', "\u20ac"},  // punctuation outside ASCII is the character itself
        {U'\U0001F600', "\U0001F600"},
    };
    for (const Case& c : cases) {
        // The code point is printed on failure, since the character itself may not display.
        EXPECT_EQ(character_name(c.c), c.name) << static_cast<std::uint32_t>(c.c);
    }
}

// A text entry on a test context, recording what its callback receives.
class TextEntryTest : public ::testing::Test {
  protected:
    // The defaults give no mask, interrupting speech and no prompt. The callback stores each text
    // it receives in received and pops one screen, so tests can check both the text and the
    // transition.
    std::unique_ptr<TextEntry> make(Masked masked = Masked::No,
                                    Interrupt interrupt = Interrupt::Yes,
                                    std::optional<std::string> prompt = std::nullopt) {
        return std::make_unique<TextEntry>(
            std::move(prompt),
            [this](Context&, std::string text) -> Result<Transition> {
                received.push_back(std::move(text));
                return Transition::pop(1);
            },
            interrupt, masked);
    }
    // One tick with these keys first pressed and these characters typed.
    Result<Transition> tick(std::initializer_list<Keycode> keys, std::string_view typed = {}) {
        // Keys are pressed before the characters are typed, and update runs at depth 0, as the top
        // screen.
        t.press(keys);
        t.type(typed);
        return entry->update(t.ctx(), 0);
    }
    Texts said(std::initializer_list<Keycode> keys, std::string_view typed = {}) {
        EXPECT_TRUE(tick(keys, typed));
        return t.take_texts();
    }
    // Types a text silently (echo is cleared from the record).
    void enter_text(std::string_view typed) {
        ASSERT_TRUE(tick({}, typed));
        // Drops the echo of the typed characters, so later checks see only what the next keys
        // cause.
        t.take_speech();
    }

    TestContext t;
    std::unique_ptr<TextEntry> entry = make();
    Texts received;
};

TEST_F(TextEntryTest, PromptIsSpokenOnEntryWithTheEntrysInterruptFlag) {
    entry = make(Masked::No, Interrupt::Yes, "Enter your user name");
    // on_enter speaks the prompt with the entry's own interrupt flag; without a prompt it says
    // nothing.
    ASSERT_TRUE(entry->on_enter(t.ctx()));
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"Enter your user name", true}}));

    entry = make(Masked::No, Interrupt::No, "Say what?");
    ASSERT_TRUE(entry->on_enter(t.ctx()));
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"Say what?", false}}));

    entry = make();
    ASSERT_TRUE(entry->on_enter(t.ctx()));
    EXPECT_TRUE(t.take_speech().empty());
}

TEST_F(TextEntryTest, TypedCharactersAreEchoedByNameThenUpReadsTheText) {
    // Each typed character is echoed by its character_name, and the cursor ends after the last
    // one.
    EXPECT_EQ(said({}, "Ab!"), (Texts{"Capital A", "b", "EXCLAMATION MARK"}));
    EXPECT_EQ(entry->text(), "Ab!");
    EXPECT_EQ(entry->cursor(), 3u);
    // Up and Down both read the whole text.
    EXPECT_EQ(said({key::Up}), Texts{"Ab!"});
    EXPECT_EQ(said({key::Down}), Texts{"Ab!"});
}

TEST_F(TextEntryTest, TabIsSkippedAndOtherCharactersAreKeptAsCharacters) {
    // The tab is neither inserted nor echoed, while é is kept. "ab é" is five bytes in UTF-8 but
    // four characters, and the cursor counts characters, giving 4.
    EXPECT_EQ(said({}, "a\tb \u00e9"), (Texts{"a", "b", "Space", "\u00e9"}));
    EXPECT_EQ(entry->text(), "ab \u00e9");
    EXPECT_EQ(entry->cursor(), 4u) << "one step per character, not per byte";
}

TEST_F(TextEntryTest, AnnouncementsUseTheEntrysInterruptFlag) {
    entry = make(Masked::No, Interrupt::No);
    EXPECT_TRUE(tick({}, "ab"));
    EXPECT_TRUE(tick({key::Left}));
    EXPECT_TRUE(tick({key::Backspace}));
    EXPECT_TRUE(tick({key::Up}));
    // Every announcement from typing, moving, deleting and reading keeps interrupt false.
    for (const SpokenLine& line : t.take_speech()) EXPECT_FALSE(line.interrupt) << line.text;
}

TEST_F(TextEntryTest, ArrowsHomeAndEndMoveAndSpeakTheCharacterAtTheCursor) {
    enter_text("abc");
    struct Step {
        Keycode key;
        std::string spoken;
        std::size_t cursor;
    };
    // The cursor starts at 3, after "abc". Left moves and speaks the character now under the
    // cursor, and at 0 Left stays and repeats "a". A cursor at the end speaks "blank", and Right
    // there stays at 3.
    const std::vector<Step> steps = {
        {key::Left, "c", 2},
        {key::Left, "b", 1},
        {key::Left, "a", 0},
        {key::Left, "a", 0},  // at the start Left stays and repeats the first character
        {key::Right, "b", 1},
        {key::End, "blank", 3},
        {key::Right, "blank", 3},  // at the end Right only says "blank"
        {key::Home, "a", 0},
        {key::Right, "b", 1},
        {key::Right, "c", 2},
        {key::Right, "blank", 3},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(said({step.key}), Texts{step.spoken}) << step.key;
        EXPECT_EQ(entry->cursor(), step.cursor) << step.key;
    }
}

TEST_F(TextEntryTest, MovesInAnEmptyTextSayBlank) {
    // With no text, every move keeps the cursor at 0 and says "blank".
    for (Keycode k : {key::Left, key::Right, key::Home, key::End}) {
        EXPECT_EQ(said({k}), Texts{"blank"}) << k;
        EXPECT_EQ(entry->cursor(), 0u);
    }
}

TEST_F(TextEntryTest, UpAndDownOnAnEmptyTextSpeakAnEmptyText) {
    // Reading an empty text speaks an empty string rather than nothing.
    EXPECT_EQ(said({key::Up}), Texts{""});
    EXPECT_EQ(said({key::Down}), Texts{""});
}

TEST_F(TextEntryTest, TypingInsertsAtTheCursor) {
    enter_text("ac");
    // Left moves the cursor from 2 to 1, onto "c". Typing "b" there inserts it before "c" and
    // leaves the cursor at 2, just after it.
    EXPECT_EQ(said({key::Left}), Texts{"c"});
    EXPECT_EQ(said({}, "b"), Texts{"b"});
    EXPECT_EQ(entry->text(), "abc");
    EXPECT_EQ(entry->cursor(), 2u);
}

TEST_F(TextEntryTest, BackspaceRemovesTheCharacterBeforeTheCursor) {
    enter_text("a.c");
    // With the cursor at the end of "a.c", Backspace removes "c" and speaks its name plus "
    // Deleted". The "." is then named "FULL STOP".
    EXPECT_EQ(said({key::Backspace}), Texts{"c Deleted"});
    EXPECT_EQ(entry->text(), "a.");
    EXPECT_EQ(entry->cursor(), 2u);
    EXPECT_EQ(said({key::Backspace}), Texts{"FULL STOP Deleted"});
    tick({key::Home});
    t.take_speech();
    // At cursor 0 Backspace removes nothing and speaks nothing, yet still returns success.
    EXPECT_EQ(said({key::Backspace}), Texts{}) << "nothing before the cursor: silence";
    EXPECT_EQ(entry->text(), "a");
    EXPECT_EQ(said({key::End}), Texts{"blank"});
    // After End the cursor is at 1, so Backspace removes "a". That leaves an empty text, where a
    // further Backspace is silent.
    EXPECT_EQ(said({key::Backspace}), Texts{"a Deleted"});
    EXPECT_EQ(said({key::Backspace}), Texts{}) << "empty text: silence";
    EXPECT_EQ(entry->text(), "");
    EXPECT_EQ(entry->cursor(), 0u);
}

TEST_F(TextEntryTest, BackspaceInTheMiddleKeepsTheRest) {
    enter_text("abc");
    EXPECT_EQ(said({key::Left}), Texts{"c"});
    // With the cursor at 2, Backspace removes the "b" at index 1 and moves the cursor to 1,
    // keeping "c" after it.
    EXPECT_EQ(said({key::Backspace}), Texts{"b Deleted"});
    EXPECT_EQ(entry->text(), "ac");
    EXPECT_EQ(entry->cursor(), 1u);
}

TEST_F(TextEntryTest, DeleteRemovesTheCharacterAtTheCursor) {
    enter_text("A b");
    tick({key::Home});
    t.take_speech();
    // Delete removes the character at the cursor and leaves the cursor in place, so the next
    // Delete removes the following character, the space.
    EXPECT_EQ(said({key::Delete}), Texts{"Capital A Deleted"});
    EXPECT_EQ(entry->text(), " b");
    EXPECT_EQ(entry->cursor(), 0u);
    EXPECT_EQ(said({key::Delete}), Texts{"Space Deleted"});
    tick({key::End});
    t.take_speech();
    // With the cursor at the end there is nothing to delete.
    EXPECT_EQ(said({key::Delete}), Texts{}) << "nothing at the end: silence";
    EXPECT_EQ(entry->text(), "b");
}

TEST_F(TextEntryTest, EditingAndMovingKeysCountAutoRepeat) {
    enter_text("abcd");
    t.press_repeat({key::Backspace});
    ASSERT_TRUE(entry->update(t.ctx(), 0));
    t.press_repeat({key::Left});
    ASSERT_TRUE(entry->update(t.ctx(), 0));
    t.press_repeat({key::Delete});
    ASSERT_TRUE(entry->update(t.ctx(), 0));
    t.press_repeat({key::Home});
    ASSERT_TRUE(entry->update(t.ctx(), 0));
    t.press_repeat({key::Right});
    ASSERT_TRUE(entry->update(t.ctx(), 0));
    t.press_repeat({key::Down});
    ASSERT_TRUE(entry->update(t.ctx(), 0));
    // Every repeated key acts. From "abcd" with the cursor at 4, Backspace removes d and Left
    // moves to 2, on c. Delete then removes c, leaving "ab". Home speaks a, Right speaks b, and
    // Down reads "ab".
    EXPECT_EQ(t.take_texts(), (Texts{"d Deleted", "c", "c Deleted", "a", "b", "ab"}));
}

TEST_F(TextEntryTest, EnterEscapeAndF1IgnoreAutoRepeat) {
    enter_text("x");
    // Auto-repeat on these three keys is ignored: no callback runs and the echo setting is not
    // written.
    for (Keycode k : {key::Enter, key::Escape, key::F1}) {
        t.press_repeat({k});
        auto result = entry->update(t.ctx(), 0);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->is_none()) << k;
    }
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(t->settings.contains("input_speak"));
}

TEST_F(TextEntryTest, EnterHandsTheTextAndReturnsTheCallbacksTransition) {
    enter_text("hello world");
    auto result = tick({key::Enter});
    ASSERT_TRUE(result);
    EXPECT_TRUE(std::holds_alternative<Transition::Pop>(result->value));
    // The callback receives the text as typed, and its Pop becomes update's result.
    EXPECT_EQ(received, Texts{"hello world"});
}

TEST_F(TextEntryTest, EscapeHandsAnEmptyTextEvenAfterTyping) {
    enter_text("typed");
    auto result = tick({key::Escape});
    ASSERT_TRUE(result);
    EXPECT_TRUE(std::holds_alternative<Transition::Pop>(result->value));
    // Escape discards the typed text and passes "" to the same callback.
    EXPECT_EQ(received, Texts{""});
}

TEST_F(TextEntryTest, WithoutACallbackEnterAndEscapeDoNothing) {
    // With a null callback, Enter and Escape return none and say nothing.
    entry = std::make_unique<TextEntry>(std::nullopt, nullptr);
    for (Keycode k : {key::Enter, key::Escape}) {
        auto result = tick({k});
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->is_none());
    }
    EXPECT_TRUE(t.take_speech().empty());
}

TEST_F(TextEntryTest, CallbackErrorsAreReturned) {
    entry = std::make_unique<TextEntry>(
        std::nullopt,
        [](Context&, std::string) -> Result<Transition> { return fail("flow broke"); });
    auto result = tick({key::Enter});
    ASSERT_FALSE(result);
    // The callback's error comes back from update with its message unchanged.
    EXPECT_EQ(result.error().message(), "flow broke");
}

TEST_F(TextEntryTest, F1TogglesTheEchoAlwaysInterrupting) {
    entry = make(Masked::No, Interrupt::No);
    EXPECT_EQ(t.take_speech(), std::vector<SpokenLine>{});
    tick({key::F1});
    // Turning echo off is spoken interrupting, although this entry does not interrupt. The setting
    // is then stored as an empty string.
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"Typed character speak off", true}}));
    EXPECT_EQ(t->settings.get("input_speak"), "");

    EXPECT_EQ(said({}, "ab"), Texts{}) << "echo off: inserted silently";
    EXPECT_EQ(entry->text(), "ab");

    tick({key::F1});
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"Typed character speak on", true}}));
    // Turning echo back on removes the setting rather than storing another value, so an absent key
    // means echo on.
    EXPECT_FALSE(t->settings.contains("input_speak"));
    EXPECT_EQ(said({}, "c"), Texts{"c"});
}

TEST_F(TextEntryTest, EchoOffAffectsEveryLaterEntryAndSurvivesSaveAndLoad) {
    tick({key::F1});
    // The settings are saved to settings.dat in the test folder and read back with the same key
    // into a fresh Settings object, which then replaces the context's settings.
    ASSERT_TRUE(t->settings.save());

    auto reloaded = config::Settings::create(testing::kTestKey, t.dir() / "settings.dat");
    ASSERT_TRUE(reloaded);
    ASSERT_TRUE(reloaded->load());
    EXPECT_EQ(reloaded->get("input_speak"), "");
    t->settings = std::move(*reloaded);

    // A new entry made after the reload picks up the setting and types silently.
    entry = make();
    t.take_speech();
    EXPECT_EQ(said({}, "xyz"), Texts{});
    EXPECT_EQ(entry->text(), "xyz");
    // Other keys still speak with echo off.
    EXPECT_EQ(said({key::Left}), Texts{"z"});
}

TEST_F(TextEntryTest, PasteSpeaksTheTextAndInsertsEveryCharacterAtTheCursor) {
    enter_text("ab");
    tick({key::Left});
    t.take_speech();
    t.clipboard().content = "X y!";
    // Paste speaks the clipboard text plus " Pasted". In "ab" with the cursor at 1, the four
    // characters go between a and b, moving the cursor from 1 to 5.
    EXPECT_EQ(said({key::LeftControl, kV}), Texts{"X y! Pasted"});
    EXPECT_EQ(entry->text(), "aX y!b");
    EXPECT_EQ(entry->cursor(), 5u) << "after the last pasted character";
}

TEST_F(TextEntryTest, PasteKeepsLineBreaksAndTabsAndWorksWithEitherControl) {
    t.clipboard().content = "1\n2\t\u00e9";
    // Unlike typed input, pasted text keeps line feeds and tabs. "1\n2\té" is five characters, so
    // the cursor ends at 5; right Control works as well as left.
    EXPECT_EQ(said({key::RightControl, kV}), Texts{"1\n2\t\u00e9 Pasted"});
    EXPECT_EQ(entry->text(), "1\n2\t\u00e9");
    EXPECT_EQ(entry->cursor(), 5u);
}

TEST_F(TextEntryTest, PasteWithoutTextChangesNothingAndSaysNothing) {
    enter_text("keep");
    // Both an absent clipboard and an empty string leave the text and cursor unchanged, say
    // nothing and return none.
    for (std::optional<std::string> content :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        t.clipboard().content = content;
        auto result = tick({key::LeftControl, kV});
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->is_none());
        EXPECT_EQ(t.take_texts(), Texts{});
        EXPECT_EQ(entry->text(), "keep");
        EXPECT_EQ(entry->cursor(), 4u);
    }
}

TEST_F(TextEntryTest, CopyPutsTheWholeTextOnTheClipboard) {
    enter_text("copy me");
    tick({key::Home});
    t.take_speech();
    // Copy takes the whole text whatever the cursor position, speaks "Copyed" and leaves the text
    // as it was.
    EXPECT_EQ(said({key::LeftControl, kC}), Texts{"Copyed"});
    EXPECT_EQ(t.clipboard().content, "copy me");
    EXPECT_EQ(entry->text(), "copy me");
}

TEST_F(TextEntryTest, CopyToAnUnwritableClipboardSaysNothing) {
    enter_text("copy me");
    t.clipboard().content = "before";
    t.clipboard().writable = false;
    // When the clipboard cannot be written, copy says nothing and the earlier clipboard content
    // remains.
    auto result = tick({key::LeftControl, kC});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_none());
    EXPECT_EQ(t.take_texts(), Texts{});
    EXPECT_EQ(t.clipboard().content, "before");
}

TEST_F(TextEntryTest, VAndCWithoutControlAreTyped) {
    t.clipboard().content = "clip";
    // Without Control, V and C are ordinary typed letters, and the clipboard is neither read nor
    // written.
    EXPECT_EQ(said({kV}, "v"), Texts{"v"});
    EXPECT_EQ(said({kC}, "c"), Texts{"c"});
    EXPECT_EQ(entry->text(), "vc");
    EXPECT_EQ(t.clipboard().content, "clip");
}

// Characters typed in the same tick as any key branch are dropped; a tick with no branch key keeps
// them (Control with another letter falls through).
TEST_F(TextEntryTest, CharactersTypedInATickWhereAKeyBranchRanAreDropped) {
    struct Case {
        std::string name;
        std::vector<Keycode> keys;
        bool typed_kept;
    };
    // Each case starts from "ab" with the cursor at 2, then types "x" along with its keys.
    // "backspace at the start" first moves Home, so its Backspace removes nothing but still drops
    // the x. Shift, F2 and Control with A are not branch keys.
    const std::vector<Case> cases = {
        {"paste", {key::LeftControl, kV}, false},
        {"copy", {key::LeftControl, kC}, false},
        {"backspace", {key::Backspace}, false},
        {"backspace at the start", {key::Backspace}, false},
        {"left", {key::Left}, false},
        {"right", {key::Right}, false},
        {"home", {key::Home}, false},
        {"end", {key::End}, false},
        {"delete", {key::Delete}, false},
        {"up", {key::Up}, false},
        {"down", {key::Down}, false},
        {"enter", {key::Enter}, false},
        {"escape", {key::Escape}, false},
        {"f1", {key::F1}, false},
        {"no key", {}, true},
        {"shift", {key::LeftShift}, true},
        {"control with another letter", {key::LeftControl, key::letter('a')}, true},
        {"f2", {key::F2}, true},
    };
    for (const Case& c : cases) {
        TestContext fresh;
        auto under_test = make();
        // The clipboard is filled so the paste case has something to insert.
        fresh.clipboard().content = "P";
        fresh.press({});
        fresh.type("ab");
        ASSERT_TRUE(under_test->update(fresh.ctx(), 0));
        if (c.name == "backspace at the start") {
            fresh.press({key::Home});
            ASSERT_TRUE(under_test->update(fresh.ctx(), 0));
        }
        fresh.press(c.keys);
        fresh.type("x");
        ASSERT_TRUE(under_test->update(fresh.ctx(), 0)) << c.name;
        // Only whether "x" appears anywhere in the text is checked.
        const bool kept = under_test->text().find('x') != std::string::npos;
        EXPECT_EQ(kept, c.typed_kept) << c.name << ": " << under_test->text();
    }
}

// When several branch keys go down in one tick only the first branch in order runs.
TEST_F(TextEntryTest, OnlyTheFirstBranchInOrderRuns) {
    struct Case {
        std::string name;
        std::vector<Keycode> keys;
        Texts spoken;
        std::string text;
        Texts received;
    };
    // These pairs fix the branch order: paste, copy, backspace, left, right, home, end, delete,
    // up, enter, escape, F1. With the cursor at 2 after "ab", Right and End speak "blank" and
    // Delete removes nothing. The unchanged text and the missing effect of the second key show
    // which branch ran.
    const std::vector<Case> cases = {
        {"paste before backspace", {key::LeftControl, kV, key::Backspace}, {"P Pasted"}, "abP", {}},
        {"copy before left", {key::LeftControl, kC, key::Left}, {"Copyed"}, "ab", {}},
        {"backspace before left", {key::Backspace, key::Left}, {"b Deleted"}, "a", {}},
        {"left before right", {key::Left, key::Right}, {"b"}, "ab", {}},
        {"right before home", {key::Right, key::Home}, {"blank"}, "ab", {}},
        {"end before delete", {key::End, key::Delete}, {"blank"}, "ab", {}},
        {"delete before up", {key::Delete, key::Up}, {}, "ab", {}},
        {"up before enter", {key::Up, key::Enter}, {"ab"}, "ab", {}},
        {"enter before escape", {key::Enter, key::Escape}, {}, "ab", {"ab"}},
        {"escape before f1", {key::Escape, key::F1}, {}, "ab", {""}},
    };
    for (const Case& c : cases) {
        TestContext fresh;
        // received belongs to the fixture, so each case clears it while making a fresh entry and
        // context.
        received.clear();
        auto under_test = make();
        fresh.clipboard().content = "P";
        fresh.press({});
        fresh.type("ab");
        ASSERT_TRUE(under_test->update(fresh.ctx(), 0));
        fresh.take_speech();
        fresh.press(c.keys);
        ASSERT_TRUE(under_test->update(fresh.ctx(), 0)) << c.name;
        EXPECT_EQ(fresh.take_texts(), c.spoken) << c.name;
        EXPECT_EQ(under_test->text(), c.text) << c.name;
        EXPECT_EQ(received, c.received) << c.name;
        // No case writes the echo setting, not even the last, where Escape runs before F1.
        EXPECT_FALSE(fresh->settings.contains("input_speak")) << c.name;
    }
}

TEST_F(TextEntryTest, MaskedEntryNeverRevealsACharacter) {
    entry = make(Masked::Yes);
    struct Step {
        std::vector<Keycode> keys;
        std::string typed;
        Texts spoken;
    };
    t.clipboard().content = "pw";
    // Typing gives "Se!" and Backspace removes "!". Paste at the end gives "Sepw", and Home then
    // Delete removes "S", so copy puts "epw" on the clipboard. Moves and reads say nothing, while
    // edits and copy speak only their fixed words.
    const std::vector<Step> steps = {
        {{}, "Se!", {}},
        {{key::Left}, "", {}},
        {{key::Right}, "", {}},
        {{key::Home}, "", {}},
        {{key::End}, "", {}},
        {{key::Up}, "", {}},
        {{key::Down}, "", {}},
        {{key::Backspace}, "", {"Deleted"}},
        {{key::LeftControl, kV}, "", {"Pasted"}},
        {{key::Home}, "", {}},
        {{key::Delete}, "", {"Deleted"}},
        {{key::LeftControl, kC}, "", {"Copyed"}},
    };
    for (const Step& step : steps) {
        t.press(step.keys);
        t.type(step.typed);
        ASSERT_TRUE(entry->update(t.ctx(), 0));
        EXPECT_EQ(t.take_texts(), step.spoken) << step.typed;
    }
    EXPECT_EQ(t.clipboard().content, "epw");
    tick({key::Enter});
    EXPECT_EQ(received, Texts{"epw"}) << "Enter still hands the full text";
}

TEST_F(TextEntryTest, MaskedEntryStaysSilentWhateverTheEchoSetting) {
    entry = make(Masked::Yes);
    tick({key::F1});
    tick({key::F1});
    // A masked entry still speaks the F1 announcements, but typed characters stay silent whether
    // echo is on or off.
    EXPECT_EQ(t.take_texts(), (Texts{"Typed character speak off", "Typed character speak on"}));
    EXPECT_EQ(said({}, "abc"), Texts{});
    EXPECT_EQ(entry->text(), "abc");
}

TEST_F(TextEntryTest, DoesNothingBelowTheTop) {
    enter_text("ab");
    t.clipboard().content = "P";
    // At depth 1, no key and no typed character has any effect: no speech, no edit, no callback
    // and no setting.
    for (Keycode k : {key::Backspace, key::Enter, key::Escape, key::F1, key::Left, key::Up}) {
        t.press({k});
        t.type("x");
        auto result = entry->update(t.ctx(), 1);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->is_none());
    }
    EXPECT_EQ(t.take_texts(), Texts{});
    EXPECT_EQ(entry->text(), "ab");
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(t->settings.contains("input_speak"));
}

TEST_F(TextEntryTest, SpeechErrorsAreReturnedAndTheCursorStaysInTheText) {
    enter_text("ab");
    t.fail_speech(true);
    auto result = tick({key::Backspace});
    // The deletion still happens although its speech fails, and the cursor stays within the
    // one-character text. Typing, reading and toggling echo also return the speech error.
    ASSERT_FALSE(result);
    EXPECT_EQ(entry->text(), "a");
    EXPECT_LE(entry->cursor(), 1u);
    EXPECT_FALSE(tick({}, "c"));
    EXPECT_FALSE(tick({key::Up}));
    EXPECT_FALSE(tick({key::F1}));
}

}  // namespace
}  // namespace corvalith
