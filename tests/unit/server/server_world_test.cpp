// Teleports and the command keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/commands.hpp"
#include "server_fixture.hpp"

namespace corvalith::server::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Wraps a Teleport request to a map and landing point.
net::Packet teleport_to(const std::string& map, std::int64_t x, std::int64_t y) {
    net::Packet packet;
    packet.mutable_teleport()->set_map(map);
    packet.mutable_teleport()->set_x(x);
    packet.mutable_teleport()->set_y(y);
    return packet;
}

TEST_F(ServerTest, TeleportSendsTheNewMapAndPlaceAndTellsEveryone) {
    join(1, "ann");
    join(2, "bob");
    // x 91 lies inside main's teleporter at x 90 to 92, y 0, which leads to the cave.
    send(1, move(91, 0));
    const Outbox out = send(1, teleport_to("cave", 3, 0));

    const auto ann = to(out, 1);
    // ann gets the cave's text, her new place and the teleport sound as self_play, in that order.
    ASSERT_THAT(names(ann), ElementsAre("parse_map", "move_client", "play"));
    EXPECT_EQ(ann[0].parse_map().data(), kCaveMap);
    EXPECT_EQ(ann[1].move_client().map(), "cave");
    EXPECT_EQ(ann[1].move_client().x(), 3);
    EXPECT_EQ(ann[2].play().sound(), "player/teleport.mp3");
    EXPECT_TRUE(ann[2].play().self_play());

    // bob, left behind on main, hears her go and learns where she went.
    const auto bob = to(out, 2);
    ASSERT_THAT(names(bob), ElementsAre("play", "move"));
    EXPECT_EQ(bob[0].play().map(), "main");
    EXPECT_EQ(bob[0].play().x(), 91);
    EXPECT_EQ(bob[1].move().who(), "ann");
    EXPECT_EQ(bob[1].move().map(), "cave");

    // From now on her moves reach the cave, not main.
    EXPECT_TRUE(send(1, move(4, 0)).empty());
}

TEST_F(ServerTest, TeleportsThatNoTeleporterAllowsAreRefused) {
    join(1, "ann");
    struct Case {
        std::int64_t from_x;
        net::Packet request;
        std::string reason;
    };
    // Each case first moves ann to from_x. The refusals are: an unknown map; x 50, outside any
    // teleporter; cave landings at x 4 or at y 1, which the teleporter from x 91 does not allow,
    // while x 3, y 0 is allowed; and main to main.
    const std::vector<Case> cases = {
        {91, teleport_to("nowhere", 1, 0), "That map does not exist"},
        {50, teleport_to("cave", 1, 0), "There is no teleporter here to that place"},
        {91, teleport_to("cave", 4, 0), "There is no teleporter here to that place"},
        {91, teleport_to("cave", 2, 1), "There is no teleporter here to that place"},
        {91, teleport_to("main", 1, 0), "There is no teleporter here to that place"},
    };
    for (const Case& c : cases) {
        send(1, move(c.from_x, 0));
        const auto answer = to(send(1, c.request), 1);
        ASSERT_THAT(names(answer), ElementsAre("error")) << c.request.DebugString();
        EXPECT_EQ(answer[0].error().reason(), c.reason) << c.request.DebugString();
        // After every refusal ann is still on main.
        EXPECT_EQ(server->roster().find("ann")->map, "main");
    }
}

TEST_F(ServerTest, CommandKeysAreAnsweredWithSomethingUseful) {
    join(1, "ann");
    join(2, "bob");
    // bob stands at x 12, inside the zone The Field.
    send(2, move(12, 0));
    auto key = [&](auto set) { return said(send(2, packet(set)), 2); };

    EXPECT_EQ(key([](net::Packet& p) { p.mutable_command_f1(); }),
              "2 players online: ann on main, bob on main.");
    EXPECT_EQ(key([](net::Packet& p) { p.mutable_command_f2(); }),
              "You are on main, in The Field, at x 12, y 0.");
    send(2, move(25, 0));
    // At x 25 no zone covers bob, so the zone clause is dropped.
    EXPECT_EQ(key([](net::Packet& p) { p.mutable_command_f2(); }),
              "You are on main, at x 25, y 0.");
    EXPECT_EQ(key([](net::Packet& p) { p.mutable_command_shift_enter(); }),
              "Teleporters on main: x 90 to 92, y 0 leads to cave.");
    // 61 minutes online is spoken as "1 hour 1 minute".
    clock.advance(std::chrono::minutes(61));
    EXPECT_EQ(key([](net::Packet& p) { p.mutable_command_a(); }),
              "You are bob, a player, online for 1 hour 1 minute.");
    // ann, the first account, is reported as an admin; bob as a player.
    EXPECT_EQ(said(send(1, packet([](net::Packet& p) { p.mutable_command_a(); })), 1),
              "You are ann, an admin, online for 1 hour 1 minute.");
    EXPECT_THAT(key([](net::Packet& p) { p.mutable_command_ctrl_slash(); }),
                HasSubstr("with 2 players online and 2 maps."));
    EXPECT_THAT(key([](net::Packet& p) { p.mutable_command_h(); }), HasSubstr("F1 who is online"));
}

TEST(SpokenDuration, ReadsLikeSpeech) {
    using std::chrono::minutes;
    // Under a minute is spoken as "less than a minute". Whole hours drop the minutes, so 120
    // minutes is "2 hours" and 125 is "2 hours 5 minutes".
    EXPECT_EQ(spoken_duration(std::chrono::seconds(59)), "less than a minute");
    EXPECT_EQ(spoken_duration(minutes(1)), "1 minute");
    EXPECT_EQ(spoken_duration(minutes(59)), "59 minutes");
    EXPECT_EQ(spoken_duration(minutes(120)), "2 hours");
    EXPECT_EQ(spoken_duration(minutes(125)), "2 hours 5 minutes");
}

}  // namespace
}  // namespace corvalith::server::testing
