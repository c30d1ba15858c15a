// One pass of the event loop waits once at most: for the window system while no connection is
// open, and not at all while one is (the network poll of the game's tick waits then).
#include "shell/event_loop.hpp"

#include <gtest/gtest.h>

#include "support/silent_screen.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

class RecordingEvents final : public EventSource {
  public:
    void pass(InputSnapshot&, Wait wait) override { waits.push_back(wait); }
    std::vector<Wait> waits;
};

TEST(EventLoopPass, WaitsForTheWindowSystemOnlyWithoutAConnection) {
    testing::TestContext t;
    StateManager states;
    ASSERT_TRUE(states.push(std::make_unique<testing::SilentScreen>(), t.ctx()));
    RecordingEvents events;
    EXPECT_TRUE(run_pass(t.ctx(), states, events));
    ASSERT_TRUE(t->connection->connect(t->server));
    EXPECT_TRUE(run_pass(t.ctx(), states, events));
    t->connection->close();
    EXPECT_TRUE(run_pass(t.ctx(), states, events));
    EXPECT_EQ(events.waits, (std::vector<Wait>{Wait::Briefly, Wait::No, Wait::Briefly}));
}

}  // namespace
}  // namespace corvalith
