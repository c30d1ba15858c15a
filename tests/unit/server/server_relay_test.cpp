// Moves, sounds and chat: who hears what, under whose name, and what the server refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server_fixture.hpp"

namespace corvalith::server::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ann and bob on main, cat in the cave.
class RelayTest : public ServerTest {
  protected:
    // The base SetUp starts the server with no bots before the three players join.
    void SetUp() override {
        ServerTest::SetUp();
        join_ann_bob_and_cat_in_the_cave();
    }
};

TEST_F(RelayTest, MovesReachTheSameMapOnlyUnderTheSendersName) {
    // The client's who and map are ignored, and the relay uses the sender's own name and map.
    const Outbox out = send(1, packet([](net::Packet& p) {
                                auto* move = p.mutable_move();
                                move->set_who("bob");  // a client cannot move someone else
                                move->set_map("cave");
                                move->set_x(12);
                                move->set_y(3);
                                move->set_silent(true);
                            }));
    // Only bob gets the move: the sender hears nothing back, and cat is on another map.
    ASSERT_EQ(out.size(), 1u);
    const auto bob = to(out, 2);
    ASSERT_THAT(names(bob), ElementsAre("move"));
    const auto& move = bob[0].move();
    EXPECT_EQ(move.who(), "ann");
    EXPECT_EQ(move.map(), "main");
    EXPECT_EQ(move.x(), 12);
    EXPECT_EQ(move.y(), 3);
    // The coordinates and the silent flag pass through as sent.
    EXPECT_TRUE(move.silent());
    EXPECT_FALSE(move.has_direction());
    EXPECT_EQ(server->roster().find("ann")->x, 12);
    // bob stays at main's spawn of 5, since the move was applied to ann.
    EXPECT_EQ(server->roster().find("bob")->x, 5);

    // A turn carries only the direction, and so does its relay.
    const Outbox turn = send(1, packet([](net::Packet& p) { p.mutable_move()->set_direction(1); }));
    // A direction-only move is relayed with no position and no silent field.
    const auto relayed = to(turn, 2).at(0).move();
    EXPECT_EQ(relayed.direction(), 1);
    EXPECT_FALSE(relayed.has_x());
    EXPECT_FALSE(relayed.has_silent());
    // The roster records ann's new direction from the turn.
    EXPECT_EQ(server->roster().find("ann")->direction, 1);
}

TEST_F(RelayTest, MovesOutsideTheMapOrWithUnknownDirectionsAreDropped) {
    // These are coordinates below zero, 2147483648 and 2 to the 40th, and the directions 4 and -1,
    // all outside the accepted ranges.
    for (const net::Packet& bad :
         {move(-1, 0), move(0, -1), move(2147483648LL, 0), move(0, 1LL << 40),
          packet([](net::Packet& p) { p.mutable_move()->set_direction(4); }),
          packet([](net::Packet& p) { p.mutable_move()->set_direction(-1); })}) {
        EXPECT_THAT(send(1, bad), IsEmpty()) << bad.DebugString();
    }
    // None of the rejected moves shifted ann from x 5.
    EXPECT_EQ(server->roster().find("ann")->x, 5);
    // 2147483647, one below the rejected value, is relayed to bob, so the bound checked here is
    // the 32-bit signed maximum rather than main's maxx of 100.
    EXPECT_THAT(to(send(1, move(2147483647LL, 0)), 2), ::testing::SizeIs(1));
}

TEST_F(RelayTest, SoundsReachTheSameMapAtTheSendersCell) {
    // This puts ann at x 14 for the sound that follows.
    send(1, move(14, 0));
    // The client's who and map are replaced by the sender's own, just as for moves.
    Outbox out = send(1, packet([](net::Packet& p) {
                          p.mutable_play()->set_sound("player/jump.mp3");
                          p.mutable_play()->set_who("cat");
                          p.mutable_play()->set_map("cave");
                      }));
    ASSERT_EQ(out.size(), 1u);
    auto play = to(out, 2).at(0).play();
    EXPECT_EQ(play.sound(), "player/jump.mp3");
    EXPECT_EQ(play.who(), "ann");
    EXPECT_EQ(play.map(), "main");
    EXPECT_EQ(play.x(), 14);  // where ann is, since the client gave no place
    // The relay carries no self_play field.
    EXPECT_FALSE(play.has_self_play());

    out = send(1, packet([](net::Packet& p) {
                   p.mutable_play()->set_sound("walls/wall_stone.mp3");
                   // A place given by the client is used instead of the sender's cell.
                   p.mutable_play()->set_x(19);
                   p.mutable_play()->set_y(0);
               }));
    play = to(out, 2).at(0).play();
    EXPECT_EQ(play.x(), 19);
    EXPECT_EQ(play.sound(), "walls/wall_stone.mp3");
}

TEST_F(RelayTest, SoundNamesOutsideTheSoundFolderAreDropped) {
    // Each name is rejected: empty, parent references, an absolute path, a double slash, a non-mp3
    // ending, a space, a dot segment and non-ASCII letters.
    for (const char* sound :
         {"", "../settings.dat.mp3", "player/../../x.mp3", "/etc/x.mp3", "player//jump.mp3",
          "player/jump.wav", "a b.mp3", "player/./jump.mp3", "ünï.mp3"}) {
        EXPECT_THAT(send(1, packet([&](net::Packet& p) { p.mutable_play()->set_sound(sound); })),
                    IsEmpty())
            << sound;
    }
    // A valid name is still dropped when its x is negative.
    EXPECT_THAT(send(1, packet([](net::Packet& p) {
                         p.mutable_play()->set_sound("player/jump.mp3");
                         p.mutable_play()->set_x(-3);
                     })),
                IsEmpty());
}

TEST_F(RelayTest, ChatReachesEveryoneAsNameColonMessage) {
    const Outbox out =
        send(2, packet([](net::Packet& p) { p.mutable_chat()->set_message("hello there"); }));
    ASSERT_EQ(out.size(), 3u);  // the sender hears it too, and so does the cave
    // All three get the same line, prefixed with the sender's name and a colon.
    for (PeerId peer : {1u, 2u, 3u})
        EXPECT_EQ(to(out, peer).at(0).chat().message(), "bob: hello there");

    // A message of spaces only is dropped without a reply.
    EXPECT_THAT(send(2, packet([](net::Packet& p) { p.mutable_chat()->set_message("  "); })),
                IsEmpty());
    const Outbox long_one = send(
        2, packet([](net::Packet& p) { p.mutable_chat()->set_message(std::string(1001, 'a')); }));
    // A 1001-character message is not relayed; only the sender gets a Say.
    ASSERT_EQ(long_one.size(), 1u);
    EXPECT_EQ(to(long_one, 2).at(0).say().text(), "That message is too long.");
}

TEST_F(RelayTest, AdminChatReachesAdminsOnly) {
    // ann made the first account: she is the admin.
    Outbox out =
        send(1, packet([](net::Packet& p) { p.mutable_chat()->set_message("/at all good?"); }));
    // ann is the only admin, so her own line comes back only to her.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(to(out, 1).at(0).chat().message(), "[admin] ann: all good?");

    // Anyone may write to the admins, and hears their own line.
    out = send(2, packet([](net::Packet& p) { p.mutable_chat()->set_message("/at help me"); }));
    // bob, the sender, and ann, the admin, get the line, and cat does not.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(to(out, 1).at(0).chat().message(), "[admin] bob: help me");
    EXPECT_EQ(to(out, 2).at(0).chat().message(), "[admin] bob: help me");
    EXPECT_THAT(to(out, 3), IsEmpty());

    // /at followed by nothing is dropped.
    EXPECT_THAT(send(2, packet([](net::Packet& p) { p.mutable_chat()->set_message("/at "); })),
                IsEmpty());
}

}  // namespace
}  // namespace corvalith::server::testing
