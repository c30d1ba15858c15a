/*
 * Tests StateManager by giving it ScriptedState screens. Each screen records every callback and
 * its own destruction as a "name.event" line in a shared Journal. Each test builds a stack,
 * scripts the transition that a screen's next update returns, and then compares the journal's
 * lines in order. This checks the order of update, enter, exit, pause and resume calls, when
 * screens are destroyed, the stack size, and how errors from any callback stop the operation.
 */
#include "shell/state_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shell/panic.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

using testing::TestContext;

// A screen that writes every operation it receives to a shared journal and returns what its
// script says from update.
struct Journal {
    std::vector<std::string> lines;
    // Returns the lines and leaves the journal empty, so each check sees only what happened since
    // the previous take.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// A screen whose update returns the transition its test scripted. Its on_enter and on_exit can be
// made to fail, and it records each call to the journal.
class ScriptedState final : public State {
  public:
    // The journal is held by reference, so it must outlive every state that writes to it,
    // including states destroyed by the manager's destructor.
    ScriptedState(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    // The destructor records its own line, so tests can see exactly when the manager frees a
    // screen.
    ~ScriptedState() override { journal_.lines.push_back(name_ + ".destroyed"); }

    // Cleared after one use by std::exchange in update, so a scripted transition fires on only the
    // first tick that reaches this screen.
    std::function<Result<Transition>()> next;  // empty: None
    bool fail_enter = false;
    bool fail_exit = false;

    // The depth passed in is the screen's distance from the top: 0 for the top screen, counting up
    // going down the stack.
    Result<Transition> update(Context&, std::size_t depth) override {
        journal_.lines.push_back(name_ + ".update(" + std::to_string(depth) + ")");
        if (!next) return Transition::none();
        return std::exchange(next, nullptr)();
    }
    Result<> on_enter(Context&) override { return log("enter", fail_enter); }
    Result<> on_exit(Context&) override { return log("exit", fail_exit); }
    Result<> on_pause(Context&) override { return log("pause", false); }
    Result<> on_resume(Context&) override { return log("resume", false); }

  private:
    // Records the call first and only then fails, so the journal shows failed enters and exits as
    // well.
    Result<> log(const std::string& what, bool failing) {
        journal_.lines.push_back(name_ + "." + what);
        if (failing) return fail(name_ + " " + what + " failed");
        return ok();
    }
    std::string name_;
    Journal& journal_;
};

class StateManagerTest : public ::testing::Test {
  protected:
    std::unique_ptr<ScriptedState> make(const std::string& name) {
        return std::make_unique<ScriptedState>(name, journal);
    }
    // Pushes screens named in order, bottom first, and returns raw pointers to script them.
    std::vector<ScriptedState*> stack_of(std::initializer_list<std::string> names) {
        std::vector<ScriptedState*> result;
        for (const auto& name : names) {
            auto state = make(name);
            result.push_back(state.get());
            // Each push pauses the previous top and enters the new screen. EXPECT_TRUE reports a
            // failed push without stopping the build.
            EXPECT_TRUE(states.push(std::move(state), t.ctx()));
        }
        // Discards the lines from building the stack, so the tests see only their own operations.
        journal.take();
        return result;
    }

    TestContext t;
    // Declared before states, so members are destroyed with states first and the journal is still
    // alive when the remaining screens log their destruction.
    Journal journal;
    StateManager states;
};

TEST_F(StateManagerTest, TickUpdatesTopFirstWithDepth) {
    stack_of({"menu", "game", "entry"});
    // tick yields true while the stack still holds screens. The updates run from the top down, and
    // every screen is reached in turn.
    ASSERT_EQ(*states.tick(t.ctx()), true);
    EXPECT_EQ(journal.take(),
              (std::vector<std::string>{"entry.update(0)", "game.update(1)", "menu.update(2)"}));
}

// Both screens return a push. Only the lowest screen's transition (menu, at depth 1) is applied.
// The upper screen's new screen is destroyed without ever being entered, then game pauses and
// lower enters.
TEST_F(StateManagerTest, LowestScreensTransitionWinsAndTheDiscardedScreenNeverRuns) {
    auto s = stack_of({"menu", "game"});
    s[1]->next = [&] { return Transition::push(make("upper")); };
    s[0]->next = [&] { return Transition::push(make("lower")); };
    ASSERT_TRUE(states.tick(t.ctx()));
    EXPECT_EQ(journal.take(),
              (std::vector<std::string>{"game.update(0)", "menu.update(1)", "upper.destroyed",
                                        "game.pause", "lower.enter"}));
    EXPECT_EQ(states.size(), 3u);
}

// truncate(1) keeps one screen. The lines skipped are the three updates. Screens exit from the top
// down, each destroyed right after its exit, and then the survivor resumes.
TEST_F(StateManagerTest, TruncateExitsFromTheTopThenResumes) {
    auto s = stack_of({"menu", "game", "entry"});
    s[2]->next = [] { return Transition::truncate(1); };
    ASSERT_TRUE(states.tick(t.ctx()));
    auto lines = journal.take();
    std::vector<std::string> tail(lines.begin() + 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"entry.exit", "entry.destroyed", "game.exit",
                                              "game.destroyed", "menu.resume"}));
}

// Truncating to 5 when only 1 screen exists removes nothing, but the top screen still gets a
// resume.
TEST_F(StateManagerTest, TruncateAboveTheHeightOnlyResumes) {
    auto s = stack_of({"menu"});
    s[0]->next = [] { return Transition::truncate(5); };
    ASSERT_TRUE(states.tick(t.ctx()));
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"menu.update(0)", "menu.resume"}));
}

// replace(2, next) pops two screens and resumes menu, then pauses menu again and enters next. This
// leaves menu and next, which is size 2.
TEST_F(StateManagerTest, ReplacePopsResumesThenPausesAndPushes) {
    auto s = stack_of({"menu", "game", "entry"});
    s[2]->next = [&] { return Transition::replace(2, make("next")); };
    ASSERT_TRUE(states.tick(t.ctx()));
    auto lines = journal.take();
    std::vector<std::string> tail(lines.begin() + 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"entry.exit", "entry.destroyed", "game.exit",
                                              "game.destroyed", "menu.resume", "menu.pause",
                                              "next.enter"}));
    EXPECT_EQ(states.size(), 2u);
}

// Popping zero screens still sends a resume to the top screen.
TEST_F(StateManagerTest, PopOfZeroOnlyResumesTheTop) {
    stack_of({"menu"});
    ASSERT_TRUE(states.pop(0, t.ctx()));
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"menu.resume"}));
}

// Once the last screen is popped, tick yields false.
TEST_F(StateManagerTest, PoppingTheLastScreenReportsAnEmptyStack) {
    auto s = stack_of({"menu"});
    s[0]->next = [] { return Transition::pop(1); };
    EXPECT_EQ(*states.tick(t.ctx()), false);
    EXPECT_TRUE(states.empty());
}

// The top screen is paused before the new screen's enter fails, and it is not resumed afterwards.
// The failed screen is destroyed and never added, so the size stays 1.
TEST_F(StateManagerTest, AFailedEnterDestroysTheNewScreenAndLeavesTheTopPaused) {
    stack_of({"menu"});
    auto broken = make("broken");
    broken->fail_enter = true;
    auto pushed = states.push(std::move(broken), t.ctx());
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error().message(), "broken enter failed");
    EXPECT_EQ(journal.take(),
              (std::vector<std::string>{"menu.pause", "broken.enter", "broken.destroyed"}));
    EXPECT_EQ(states.size(), 1u);
}

// pop(2) stops at the first failed exit. entry is still destroyed, game never gets an exit call,
// and two screens remain.
TEST_F(StateManagerTest, AFailedExitStopsThePop) {
    auto s = stack_of({"menu", "game", "entry"});
    s[2]->fail_exit = true;
    auto popped = states.pop(2, t.ctx());
    ASSERT_FALSE(popped);
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"entry.exit", "entry.destroyed"}));
    EXPECT_EQ(states.size(), 2u);
}

// The error from game's update is returned as is, and menu below it is never updated.
TEST_F(StateManagerTest, AnUpdateErrorStopsTheTickBeforeLowerScreens) {
    auto s = stack_of({"menu", "game"});
    s[1]->next = [] { return Result<Transition>(fail("speech engine gone")); };
    auto ticked = states.tick(t.ctx());
    ASSERT_FALSE(ticked);
    EXPECT_EQ(ticked.error().message(), "speech engine gone");
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"game.update(0)"}));
}

// When the pop inside a replace fails, the replacing screen is never entered and is destroyed
// exactly once.
TEST_F(StateManagerTest, ReplaceWhoseScreenIsDestroyedWhenThePopFails) {
    auto s = stack_of({"menu", "entry"});
    s[1]->fail_exit = true;
    s[1]->next = [&] { return Transition::replace(1, make("next")); };
    ASSERT_FALSE(states.tick(t.ctx()));
    auto lines = journal.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "next.enter"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "next.destroyed"), 1);
}

// With one screen, asking to pop two ends the process through the panic recorder with exit code
// 101.
TEST_F(StateManagerTest, PoppingTooManyScreensPanics) {
    stack_of({"menu"});
    EXPECT_EXIT(
        {
            std::filesystem::current_path(t.dir());
            panic::set_thread_name("main");
            (void)states.pop(2, t.ctx());
        },
        ::testing::ExitedWithCode(101), "");
    std::ifstream log(t.dir() / "panics.log");
    std::string first_line;
    std::getline(log, first_line);
    // The log's first line starts with the recorder's header and the panic message, and more text
    // follows the comma.
    EXPECT_EQ(first_line.rfind("thread 'main' panicked at 'Tried to pop too many states', ", 0), 0u)
        << first_line;
}

}  // namespace
}  // namespace corvalith
