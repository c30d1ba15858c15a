// The seams a game screen is built on, shown with a tiny screen: P sends a Ping, and a Pong is
// answered with the milliseconds since, read from the Context's clock. It runs on the fake
// connection and the manual clock, so nothing sleeps and no socket opens.
#include <gtest/gtest.h>

#include <optional>

#include "net/codec.hpp"
#include "shell/context.hpp"
#include "shell/state_manager.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

class PingScreen final : public State {
  public:
    Result<> on_enter(Context& ctx) override { return ctx.connection->connect(ctx.server); }
    Result<> on_exit(Context& ctx) override {
        ctx.connection->close();
        return ok();
    }
    Result<Transition> update(Context& ctx, std::size_t) override {
        if (auto payload = ctx.connection->take_received()) {
            auto packet = net::decode(*payload);
            if (packet && packet->has_pong() && sent_at_) {
                auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                    ctx.clock->now() - *sent_at_);
                TRY(ctx.speech.speak(std::to_string(elapsed.count()), Interrupt::Yes));
            }
        }
        if (ctx.input.key_pressed(key::letter('p'))) {
            net::Packet ping;
            ping.mutable_ping();
            TRY(ctx.connection->send(ping));
            sent_at_ = ctx.clock->now();
        }
        ctx.connection->poll();
        return Transition::none();
    }

  private:
    std::optional<Clock::time_point> sent_at_;
};

TEST(ConnectionSeam, PingOnAKeyAndElapsedMillisecondsOnPong) {
    testing::TestContext t;
    auto& fake = t.connection();
    StateManager states;
    ASSERT_TRUE(states.push(std::make_unique<PingScreen>(), t.ctx()));
    ASSERT_EQ(fake.connects.size(), 1u);
    EXPECT_EQ(fake.connects[0].port, 18832);

    fake.come_up();
    t.press({});
    ASSERT_TRUE(states.tick(t.ctx()));
    EXPECT_EQ(fake.phase(), net::NetPhase::Up);

    t.press({key::letter('p')});
    ASSERT_TRUE(states.tick(t.ctx()));
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_TRUE(fake.sent[0].has_ping());

    t.clock().advance(std::chrono::milliseconds(42));
    net::Packet pong;
    pong.mutable_pong();
    fake.inject(pong);
    t.press({});
    ASSERT_TRUE(states.tick(t.ctx()));  // the poll at its end receives the Pong
    EXPECT_TRUE(t.take_texts().empty());
    ASSERT_TRUE(states.tick(t.ctx()));  // and the next tick handles it, once
    ASSERT_TRUE(states.tick(t.ctx()));
    EXPECT_EQ(t.take_texts(), std::vector<std::string>{"42"});

    ASSERT_TRUE(states.pop(1, t.ctx()));
    EXPECT_FALSE(fake.is_open());
}

}  // namespace
}  // namespace corvalith
