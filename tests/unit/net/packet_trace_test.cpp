/*
 * Tests trace_fields and the send and receive trace events. trace_fields turns a Packet's member
 * into a JSON object of the fields encode writes, with passwords replaced by "***". trace_sent and
 * trace_received pass "send" and "recv" events, carrying the message name and those fields, to the
 * trace sink. A Packet with no member produces no event.
 */
#include "net/packet_trace.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "core/trace.hpp"

namespace corvalith::net {
namespace {

using nlohmann::json;

class PacketTraceTest : public ::testing::Test {
  protected:
    std::vector<json> events;
    void SetUp() override {
        // The sink writes events into this fixture. TearDown clears it so that nothing writes into
        // a destroyed fixture afterwards.
        trace::set_sink([this](const json& event) { events.push_back(event); });
    }
    void TearDown() override { trace::set_sink({}); }
};

TEST_F(PacketTraceTest, FieldsAreWhatGoesOnTheWireWithPasswordsHidden) {
    Packet login;
    login.mutable_login()->set_user("ann");
    login.mutable_login()->set_password("hunter2");
    login.mutable_login()->set_dev(false);
    // version and id appear empty though never set, and dev appears because it was set.
    EXPECT_EQ(
        trace_fields(login),
        json({{"user", "ann"}, {"password", "***"}, {"version", ""}, {"id", ""}, {"dev", false}}));

    Packet create;
    create.mutable_create()->set_password("");
    // Even an empty password is masked, so the trace never shows whether one was given.
    EXPECT_EQ(trace_fields(create)["password"], "***");

    Packet move;
    move.mutable_move()->set_x(-4);
    // who and map are always present, and of the numbers only the one that was set appears.
    EXPECT_EQ(trace_fields(move), json({{"who", ""}, {"map", ""}, {"x", -4}}));

    Packet connected;
    connected.mutable_connected()->add_players()->set_name("bo");
    EXPECT_EQ(trace_fields(connected),
              json({{"players",
                     json::array(
                         {{{"x", 0}, {"y", 0}, {"direction", 0}, {"map", ""}, {"name", "bo"}}})}}));

    Packet hello;
    hello.mutable_hello();
    EXPECT_EQ(trace_fields(hello), json::object());
}

TEST_F(PacketTraceTest, SendAndRecvEventsCarryTheMessageName) {
    Packet packet;
    packet.mutable_move_client()->set_direction(2);
    trace_sent(packet);
    trace_received(packet);
    trace_received(Packet());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "send");
    EXPECT_EQ(events[0]["message"], "move_client");
    EXPECT_EQ(events[0]["fields"]["direction"], 2);
    EXPECT_EQ(events[1]["event"], "recv");
    EXPECT_EQ(events[1]["message"], "move_client");
}

}  // namespace
}  // namespace corvalith::net
