// The game screen's life: connecting, leaving, and the phases in which only Escape works.
#include "game/game_screen.hpp"

#include "audio/stream.hpp"
#include "game_fixture.hpp"

namespace corvalith {
namespace {

using testing::GameFixture;
using testing::SpokenLine;
using Lines = std::vector<SpokenLine>;

// No extra setup, so each test starts with only the silent screen on the stack.
class GameScreenLife : public GameFixture {};

TEST_F(GameScreenLife, EnteringConnectsToTheConfiguredServer) {
    enter(AccountMode::Login);
    EXPECT_EQ(t.take_speech(), (Lines{{"Connecting...", true}}));
    ASSERT_EQ(t.connection().connects.size(), 1u);
    EXPECT_EQ(t.connection().connects[0].host, "127.0.0.1");
    EXPECT_EQ(t.connection().connects[0].port, 18832);
    EXPECT_TRUE(t.connection().is_open());
    EXPECT_TRUE(t.connection().sent.empty()) << "the Hello is dropped before the transport is up";
}

TEST_F(GameScreenLife, AConnectionThatCannotStartIsToldAndLeaves) {
    t.connection().refuse_connect = true;
    enter(AccountMode::Login);
    EXPECT_EQ(t.take_speech(), (Lines{{"Connecting...", true},
                                      {"Could not connect to the server", true},
                                      {"enet failure, returned '-1'", false}}));
    // The failure is spoken during the push itself; the next tick removes the game screen.
    tick();
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(GameScreenLife, WhileDownOrAuthenticatingOnlyEscapeWorksAndLeaves) {
    enter(AccountMode::LoginAs);
    // F4 and Slash are ignored before log-in: no beacon setting is made and no chat prompt is
    // pushed.
    tick({key::F4, key::Slash});
    EXPECT_EQ(states.size(), 2u);
    EXPECT_FALSE(t->settings.contains("beacon"));
    tick({key::Escape});
    EXPECT_EQ(states.size(), 1u);
    // Escape closes the connection exactly once as the screen leaves.
    EXPECT_EQ(t.connection().closes, 1);

    t->settings.set("user", "alice");
    t->settings.set("password", "correct horse");
    // The same again, this time with a Login already sent and awaiting its answer.
    enter(AccountMode::Login);
    t.connection().come_up();
    tick();
    ASSERT_EQ(t.connection().phase(), net::NetPhase::Authenticating);
    tick({key::Escape});
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(GameScreenLife, ATransportDisconnectLeavesTheGameSilentUntilEscape) {
    log_in();
    // The phase is forced to Down after log-in, as if the transport had dropped.
    t.connection().set_phase(net::NetPhase::Down);
    tick({key::F4});
    tick();
    // Neither F4 nor anything else is spoken while the phase is Down.
    EXPECT_TRUE(t.take_texts().empty());
    EXPECT_EQ(states.size(), 2u);
    tick({key::Escape});
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(GameScreenLife, LeavingDropsTheConnectionAndStopsTheStream) {
    log_in();
    // Emplacing null is enough to make a stream present; leaving must reset the optional.
    t->stream.emplace(nullptr);
    ASSERT_TRUE(states.pop(1, t.ctx()));
    EXPECT_FALSE(t.connection().is_open());
    EXPECT_FALSE(t->stream.has_value());
}

}  // namespace
}  // namespace corvalith
