/*
 * Exercises BufferSet, the set of named message buffers that a game screen files incoming messages
 * into, through a TestContext that records speech and serves as the clipboard. Every added message
 * is spoken queued and filed twice: once in its named buffer, which is created on first use, and
 * once in "main". Each buffer keeps its own review position. Buffer moves announce the buffer's
 * name, count and place, queued; message moves speak the message, interrupting. All moves stop
 * silently at the ends, and every call returns a speech failure as its error.
 */
#include "screens/buffer.hpp"

#include <gtest/gtest.h>

#include "support/test_context.hpp"

namespace corvalith {
namespace {

using testing::SpokenLine;
using testing::TestContext;
using Texts = std::vector<std::string>;

// The buffers of a game screen: "main", then "chat" added directly.
class BufferSetTest : public ::testing::Test {
  protected:
    // Adding "chat" here gives each fixture test the two buffers main and chat, in that order,
    // before any message arrives.
    void SetUp() override { set.add_buffer("chat"); }
    void add(const std::string& text, const std::string& name) {
        // ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
        ASSERT_TRUE(set.add(text, name, t.ctx()));
    }
    std::vector<std::size_t> counts() const {
        std::vector<std::size_t> out;
        // One count per buffer, in the set's order, so index 0 is main and index 1 is chat.
        for (const MessageBuffer& b : set.buffers()) out.push_back(b.messages().size());
        return out;
    }
    Texts names() const {
        Texts out;
        for (const MessageBuffer& b : set.buffers()) out.push_back(b.name());
        return out;
    }

    // Each test gets a fresh context and set, so speech recorded in one test never reaches
    // another.
    TestContext t;
    BufferSet set;
};

// A set built outside the fixture holds only main, at index 0, and announces it queued as "main, 0
// items, 1 of 1".
TEST(BufferSetNew, StartsWithMainOnly) {
    TestContext t;
    BufferSet set;
    ASSERT_EQ(set.buffers().size(), 1u);
    EXPECT_EQ(set.buffers()[0].name(), "main");
    EXPECT_EQ(set.current(), 0u);
    ASSERT_TRUE(set.speak_buffer(t.ctx()));
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"main, 0 items, 1 of 1", false}}));
}

TEST_F(BufferSetTest, AMessageIsSpokenQueuedAndFiledInItsBufferAndMain) {
    add("alice: hi", "chat");
    // The message is spoken with interrupt false, so it queues behind any current speech.
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"alice: hi", false}}));
    // One copy lands in main and one in chat, giving counts of 1 and 1.
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(set.buffers()[1].messages(), Texts{"alice: hi"});
    EXPECT_EQ(set.buffers()[0].messages(), Texts{"alice: hi"});
}

TEST_F(BufferSetTest, NewCategoriesAreAppendedInOrderOfFirstUse) {
    add("bob joined", "connections");
    add("a notice", "misc");
    add("bob left", "connections");
    add("hey", "Chat");  // names are case-sensitive
    // "connections" and "misc" are appended when first used, and the second "connections" message
    // reuses that buffer. "Chat" differs from "chat", so it becomes a fifth buffer. Main holds all
    // four messages and chat holds none.
    EXPECT_EQ(names(), (Texts{"main", "chat", "connections", "misc", "Chat"}));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{4, 0, 2, 1, 1}));
    EXPECT_EQ(set.buffers()[0].messages(), (Texts{"bob joined", "a notice", "bob left", "hey"}));
    t.take_speech();
    // last_buffer jumps to index 4 and announces it as "5 of 5", with the count of that buffer
    // alone.
    ASSERT_TRUE(set.last_buffer(t.ctx()));
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"Chat, 1 items, 5 of 5", false}}));
}

TEST_F(BufferSetTest, AMessageFiledUnderMainIsAppendedTwice) {
    // "main" is both the named buffer and the buffer that gets every message, so the one message
    // lands in it twice and no new buffer appears.
    add("to main", "main");
    EXPECT_EQ(set.buffers()[0].messages(), (Texts{"to main", "to main"}));
    EXPECT_EQ(names(), (Texts{"main", "chat"}));
}

TEST_F(BufferSetTest, AnnouncementWording) {
    // Three messages in chat also put three in main, so both announcements say 3 items.
    for (const char* text : {"one", "two", "three"}) add(text, "chat");
    t.take_speech();
    ASSERT_TRUE(set.speak_buffer(t.ctx()));
    // speak_buffer announces without moving; next_buffer then moves to chat and announces it.
    ASSERT_TRUE(set.next_buffer(t.ctx()));
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"main, 3 items, 1 of 2", false},
                                                        {"chat, 3 items, 2 of 2", false}}));
}

TEST_F(BufferSetTest, BufferMovesStopAtTheEndsSilently) {
    add("x", "misc");
    t.take_speech();
    struct Step {
        std::string move;
        Texts spoken;
        std::size_t current;
    };
    // The buffers are main, chat and misc, with main current. Previous at index 0 and next at
    // index 2 change nothing and say nothing. First and last announce every time, even when
    // already at that end.
    const std::vector<Step> steps = {
        {"previous", {}, 0},
        {"first", {"main, 1 items, 1 of 3"}, 0},  // announced again on the first buffer
        {"next", {"chat, 0 items, 2 of 3"}, 1},
        {"next", {"misc, 1 items, 3 of 3"}, 2},
        {"next", {}, 2},
        {"last", {"misc, 1 items, 3 of 3"}, 2},
        {"previous", {"chat, 0 items, 2 of 3"}, 1},
        {"first", {"main, 1 items, 1 of 3"}, 0},
        {"last", {"misc, 1 items, 3 of 3"}, 2},
    };
    for (const Step& step : steps) {
        Result<> result;
        if (step.move == "next") result = set.next_buffer(t.ctx());
        if (step.move == "previous") result = set.previous_buffer(t.ctx());
        if (step.move == "first") result = set.first_buffer(t.ctx());
        if (step.move == "last") result = set.last_buffer(t.ctx());
        ASSERT_TRUE(result) << step.move;
        auto spoken = t.take_speech();
        Texts texts;
        for (const SpokenLine& line : spoken) {
            EXPECT_FALSE(line.interrupt) << "buffer announcements are queued";
            texts.push_back(line.text);
        }
        EXPECT_EQ(texts, step.spoken) << step.move;
        EXPECT_EQ(set.current(), step.current) << step.move;
    }
}

TEST_F(BufferSetTest, MessageMovesInterruptAndStopAtTheEndsSilently) {
    for (const char* text : {"m1", "m2", "m3"}) add(text, "chat");
    t.take_speech();
    // A buffer's position starts at its first message, not at its newest one.
    EXPECT_EQ(set.current_message(), "m1") << "review starts at the first message";
    struct Step {
        std::string move;
        Texts spoken;
        std::string current;
    };
    // The pattern matches the buffer moves. Previous at m1 and next at m3 are silent no-ops, while
    // first and last speak even when repeated.
    const std::vector<Step> steps = {
        {"previous", {}, "m1"}, {"next", {"m2"}, "m2"},     {"next", {"m3"}, "m3"},
        {"next", {}, "m3"},     {"first", {"m1"}, "m1"},    {"first", {"m1"}, "m1"},
        {"last", {"m3"}, "m3"}, {"previous", {"m2"}, "m2"}, {"last", {"m3"}, "m3"},
    };
    for (const Step& step : steps) {
        Result<> result;
        if (step.move == "next") result = set.next_message(t.ctx());
        if (step.move == "previous") result = set.previous_message(t.ctx());
        if (step.move == "first") result = set.first_message(t.ctx());
        if (step.move == "last") result = set.last_message(t.ctx());
        ASSERT_TRUE(result) << step.move;
        auto spoken = t.take_speech();
        Texts texts;
        for (const SpokenLine& line : spoken) {
            EXPECT_TRUE(line.interrupt) << "message moves interrupt";
            texts.push_back(line.text);
        }
        EXPECT_EQ(texts, step.spoken) << step.move;
        EXPECT_EQ(set.current_message(), step.current) << step.move;
    }
}

TEST_F(BufferSetTest, EachBufferKeepsItsOwnPositionAndNewMessagesDoNotMoveIt) {
    for (const char* text : {"c1", "c2"}) add(text, "chat");
    // This moves main's position to c2, because main holds c1 then c2.
    ASSERT_TRUE(set.last_message(t.ctx()));  // main at c2
    ASSERT_TRUE(set.next_buffer(t.ctx()));
    EXPECT_EQ(set.current_message(), "c1");  // chat still at its start
    // A new message in chat does not shift chat's position off c1. Going back to main finds main
    // still at c2.
    add("c3", "chat");
    EXPECT_EQ(set.current_message(), "c1");
    ASSERT_TRUE(set.previous_buffer(t.ctx()));
    EXPECT_EQ(set.current_message(), "c2");
}

TEST_F(BufferSetTest, MessageMovesInAnEmptyBufferDoNothing) {
    // Each move returns success even when there is nothing to move over.
    ASSERT_TRUE(set.next_message(t.ctx()));
    ASSERT_TRUE(set.previous_message(t.ctx()));
    ASSERT_TRUE(set.first_message(t.ctx()));
    ASSERT_TRUE(set.last_message(t.ctx()));
    EXPECT_TRUE(t.take_speech().empty());
    // current_message gives an empty string when the buffer has no messages.
    EXPECT_EQ(set.current_message(), "");
    EXPECT_EQ(set.current_buffer().position(), 0u);
}

TEST_F(BufferSetTest, CopyPutsTheCurrentMessageOnTheClipboard) {
    for (const char* text : {"first", "second"}) add(text, "chat");
    // After next_message the position is on "second", which copy_current puts on the clipboard;
    // the confirmation is spoken interrupting.
    ASSERT_TRUE(set.next_message(t.ctx()));
    t.take_speech();
    ASSERT_TRUE(set.copy_current(t.ctx()));
    EXPECT_EQ(t.clipboard().content, "second");
    EXPECT_EQ(t.take_speech(), (std::vector<SpokenLine>{{"Text copyed", true}}));
}

TEST_F(BufferSetTest, CopyFromAnEmptyBufferLeavesTheClipboardAndSaysNothing) {
    // The content set beforehand shows that copy_current left the clipboard untouched.
    t.clipboard().content = "the player's own";
    ASSERT_TRUE(set.copy_current(t.ctx()));
    EXPECT_EQ(t.clipboard().content, "the player's own");
    EXPECT_TRUE(t.take_speech().empty());
}

TEST_F(BufferSetTest, CopyToAnUnwritableClipboardDoesNotFailAndSaysNothing) {
    add("msg", "chat");
    t.take_speech();
    // With writable false the clipboard keeps its content, nullopt because nothing was set, and no
    // confirmation is spoken.
    t.clipboard().writable = false;
    ASSERT_TRUE(set.copy_current(t.ctx()));
    EXPECT_EQ(t.clipboard().content, std::nullopt);
    EXPECT_TRUE(t.take_speech().empty());
}

TEST_F(BufferSetTest, SpeechErrorsAreReturnedAndAFailedAddFilesNothing) {
    add("kept", "chat");
    // From here every speech call fails. The failed add leaves no "misc" buffer and no extra copy
    // in main, and each later call returns the speech error.
    t.fail_speech(true);
    EXPECT_FALSE(set.add("lost", "misc", t.ctx()));
    EXPECT_EQ(names(), (Texts{"main", "chat"}));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 1}));
    EXPECT_FALSE(set.speak_buffer(t.ctx()));
    EXPECT_FALSE(set.next_buffer(t.ctx()));
    EXPECT_FALSE(set.first_message(t.ctx()));
    EXPECT_FALSE(set.copy_current(t.ctx()));
}

}  // namespace
}  // namespace corvalith
