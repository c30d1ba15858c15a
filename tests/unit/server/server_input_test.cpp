// What a peer may not do: speak for the server, act before logging in, log in twice, or hammer
// the account checks. Each costs a log line and nothing else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server_fixture.hpp"
#include "support/recorded_log.hpp"

namespace corvalith::server::testing {
namespace {

using ::testing::IsEmpty;

// Every server-to-client message type, an empty packet and a Hello are sent from a logged-in peer,
// and none may change the game.
TEST_F(ServerTest, ServerMessagesFromAPeerAreDroppedWithALogLine) {
    join(1, "ann");
    join(2, "bob");
    // Collects the log records checked below.
    corvalith::testing::RecordedLog log;
    const std::vector<net::Packet> forged = {
        packet([](net::Packet& p) { p.mutable_connected()->set_admin(true); }),
        packet([](net::Packet& p) { p.mutable_account_created(); }),
        packet([](net::Packet& p) { p.mutable_buffer()->set_text("x"); }),
        packet([](net::Packet& p) { p.mutable_error()->set_reason("x"); }),
        packet([](net::Packet& p) { p.mutable_pong(); }),
        packet([](net::Packet& p) { p.mutable_offline()->set_who("bob"); }),
        packet([](net::Packet& p) { p.mutable_online()->set_who("eve"); }),
        packet([](net::Packet& p) { p.mutable_parse_map()->set_data("map x"); }),
        packet([](net::Packet& p) { p.mutable_move_client()->set_who("bob"); }),
        packet([](net::Packet& p) { p.mutable_say()->set_text("x"); }),
        packet([](net::Packet& p) { p.mutable_weapon_data()->set_automatic(true); }),
        net::Packet{},
        packet([](net::Packet& p) { p.mutable_hello(); }),
    };
    for (const net::Packet& bad : forged) {
        // No peer gets any reply to any of them.
        EXPECT_THAT(send(1, bad), IsEmpty()) << bad.DebugString();
        // The gap gives each dropped packet its own record, so the count below is one per packet.
        clock.advance(std::chrono::seconds(2));  // past the log's once-a-second limit
    }
    const auto records = log.records();
    // 13 packets give 12 records because the Hello is dropped without a line.
    ASSERT_EQ(records.size(), forged.size() - 1);  // Hello is the client's and harmless
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].logger, "corvalith::server");
    // A server message is named by its type in quotes.
    EXPECT_EQ(records[0].text, "Dropped a message from peer 1: a server's message (\"connected\")");
    EXPECT_EQ(records.back().text, "Dropped a message from peer 1: a message with no content");
    // The forged offline for bob removed no one.
    EXPECT_EQ(server->roster().players().size(), 2u);
}

TEST_F(ServerTest, NothingButAccountsAndPingBeforeLogin) {
    join(1, "ann");
    // Peer 2 is connected but has not logged in.
    server->connected(2);
    const std::vector<net::Packet> early = {
        move(3, 0),
        packet([](net::Packet& p) { p.mutable_chat()->set_message("hi"); }),
        packet([](net::Packet& p) { p.mutable_play()->set_sound("player/jump.mp3"); }),
        packet([](net::Packet& p) { p.mutable_teleport()->set_map("cave"); }),
        packet([](net::Packet& p) { p.mutable_draw()->set_weapon("pistol"); }),
        packet([](net::Packet& p) { p.mutable_fire(); }),
        packet([](net::Packet& p) { p.mutable_command_f1(); }),
        packet([](net::Packet& p) { p.mutable_close(); }),
    };
    for (const net::Packet& packet : early)
        EXPECT_THAT(send(2, packet), IsEmpty()) << packet.DebugString();
    // Only ann is in the roster, so the close did not log anyone out either.
    EXPECT_EQ(server->roster().players().size(), 1u);
}

TEST_F(ServerTest, ASecondLoginOnALoggedInConnectionIsDropped) {
    join(1, "ann");
    // create alone stores bob's account but does not put him in the roster.
    create(5, "bob");
    // A connection already logged in as ann gets no reply to a login as bob.
    EXPECT_THAT(login(1, "bob"), IsEmpty());
    EXPECT_THAT(create(1, "cat"), IsEmpty());
    // ann stays on peer 1, and neither bob's login nor the create for cat took effect.
    EXPECT_EQ(server->roster().find("ann")->peer, 1u);
    EXPECT_EQ(server->roster().find("bob"), nullptr);
}

TEST_F(ServerTest, AccountRequestsFromOnePeerAreLimitedToOneASecond) {
    create(1, "ann");
    server->connected(2);
    // The first attempt comes a second after connecting, as the fixture's helpers space their
    // requests.
    clock.advance(std::chrono::seconds(1));
    auto attempt = [&](const std::string& password) {
        return send(2, packet([&](net::Packet& p) {
                        p.mutable_login()->set_user("ann");
                        p.mutable_login()->set_password(password);
                    }));
    };
    // A wrong password gets the same message as an unknown user, so the reply does not say which
    // was wrong.
    EXPECT_EQ(to(attempt("guess-one"), 2).at(0).error().reason(), "Wrong user name or password");
    clock.advance(std::chrono::milliseconds(999));
    // 999 ms after the last attempt, even the right password is dropped without a reply.
    EXPECT_THAT(attempt("password1"), IsEmpty());
    clock.advance(std::chrono::milliseconds(1));
    // Exactly 1000 ms after the last attempt, the request is handled and the login succeeds.
    EXPECT_TRUE(to(attempt("password1"), 2).at(0).has_connected());
}

}  // namespace
}  // namespace corvalith::server::testing
