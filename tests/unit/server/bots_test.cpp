// Bots: they are players others can hear, walking the floor of their map, jumping and chatting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "server_fixture.hpp"

namespace corvalith::server::testing {
namespace {

using ::testing::Contains;
using ::testing::StartsWith;

TEST_F(ServerTest, BotsWalkJumpAndChatWhereAPlayerHearsThem) {
    start(2);
    const Outbox joined = join(1, "ann");
    const auto connected = to(joined, 1).at(0).connected();
    ASSERT_EQ(connected.players_size(), 2);
    EXPECT_EQ(connected.players(0).name(), "bot1");
    EXPECT_EQ(connected.players(1).name(), "bot2");
    EXPECT_EQ(connected.players(0).x(), 5);  // main's spawn point

    std::set<std::int64_t> cells;
    std::set<std::string> sounds;
    std::vector<std::string> chat;
    int moves = 0;
    // Three simulated minutes at the server's tick rate.
    for (int i = 0; i < 18000; ++i) {
        clock.advance(kTickInterval);
        for (const auto& packet : to(server->tick(), 1)) {
            if (packet.has_move()) {
                ++moves;
                EXPECT_THAT(packet.move().who(), StartsWith("bot"));
                EXPECT_EQ(packet.move().map(), "main");
                cells.insert(packet.move().x());
                // The wall at x 20 (four cells high) keeps them in the field; a jump rises five.
                ASSERT_GE(packet.move().x(), 0);
                ASSERT_LT(packet.move().x(), 20);
                ASSERT_LE(packet.move().y(), 5);
            } else if (packet.has_play()) {
                sounds.insert(packet.play().sound());
            } else if (packet.has_chat()) {
                chat.push_back(packet.chat().message());
            } else {
                ADD_FAILURE() << packet.DebugString();
            }
        }
    }
    EXPECT_GT(moves, 1000);        // about five steps a second each
    EXPECT_GT(cells.size(), 10u);  // they get about
    EXPECT_THAT(sounds, Contains("player/jump.mp3"));
    EXPECT_THAT(sounds, Contains("steps/grass/land.mp3"));
    ASSERT_FALSE(chat.empty());
    EXPECT_THAT(chat[0], StartsWith("bot"));
}

TEST_F(ServerTest, NoBotsUnlessAsked) {
    EXPECT_TRUE(server->roster().players().empty());
    clock.advance(std::chrono::minutes(5));
    EXPECT_TRUE(server->tick().empty());
}

}  // namespace
}  // namespace corvalith::server::testing
