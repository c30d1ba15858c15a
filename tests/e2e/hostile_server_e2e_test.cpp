// A server that sends garbage, out-of-range values, paths that try to leave the sound bank, a map
// the parser refuses and a flood of chats: the client neither crashes nor loses, repeats or
// reorders a valid message.
#include <gtest/gtest.h>

#include <fstream>

#include "net/dm.hpp"
#include "support/scripted_game.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;

net::Packet say(const std::string& text) {
    net::Packet p;
    p.mutable_say()->set_text(text);
    return p;
}

net::Packet map_text(const std::string& text) {
    net::Packet p;
    p.mutable_parse_map()->set_data(text);
    return p;
}

// who and map name a player on the "safe" map sent below. x is set only when given, so a play with
// no coordinate can be sent.
net::Packet play(const std::string& sound, std::optional<std::int64_t> x) {
    net::Packet p;
    p.mutable_play()->set_sound(sound);
    p.mutable_play()->set_who("bob");
    p.mutable_play()->set_map("safe");
    if (x) p.mutable_play()->set_x(*x);
    return p;
}

TEST(HostileServer, NothingCrashesAndEveryValidMessageIsHandledOnceInOrder) {
    testing::ScriptedGame game;
    game.save_credentials("alice", "correct horse battery");
    game.folder.add_sound("sounds/guns/shot.mp3", {1, 2, 3});
    // What the hostile paths point at exists, so only the client's refusal keeps it unheard.
    const auto secret = game.folder.game().parent_path() / "secret";
    // From the game folder, sounds/../../secret resolves to game().parent_path() / "secret", which
    // is exactly this folder.
    std::filesystem::create_directories(secret);
    std::ofstream(secret / "x.mp3") << "not for the client";
    auto client = game.start();
    net::Packet connected;
    connected.mutable_connected();
    ASSERT_TRUE(game.log_in(connected));

    constexpr int kChats = 10000;
    // This sealer is built separately rather than taken from game.server.sealer(). The say it
    // seals must never be spoken.
    auto foreign = dm::PayloadSealer::create("cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=");
    ASSERT_TRUE(foreign);
    const std::vector<std::uint8_t> undecodable = {0xFF, 0xFF};

    // These three tokens must each be dropped: one is not a token, one comes from the other
    // sealer, and one opens with the server's sealer but does not decode. None of them appears in
    // expected_received.
    game.server.send_token("this is not a token");
    game.server.send_token(foreign->seal(net::encode(say("foreign")).value()));
    game.server.send_token(game.server.sealer().seal(undecodable));
    game.server.send(say("valid 1"));
    // The map itself is accepted, because the player is later on stone on safe. Its two ambience
    // paths point outside the sound bank: one climbs out through .. and one is absolute.
    game.server.send(map_text(
        "map safe\nmaxx 10\ntile 0 10 0 0 stone\nambience 0 10 0 0 sounds/../../secret/x.mp3\n"
        "ambience 0 10 0 0 /etc/passwd\n"));
    net::Packet online;
    online.mutable_online()->set_who("eve");
    // Negative directions and coordinates are each logged as a WARN and ignored, as the log check
    // below requires.
    online.mutable_online()->set_direction(-1);
    online.mutable_online()->set_map("safe");
    game.server.send(online);
    net::Packet move;
    move.mutable_move()->set_who("eve");
    move.mutable_move()->set_direction(-7);
    game.server.send(move);
    net::Packet placed;
    placed.mutable_move_client()->set_map("safe");
    placed.mutable_move_client()->set_x(-5);
    game.server.send(placed);
    // 1 << 40 is 1099511627776, far beyond the map's maxx of 10.
    game.server.send(play("guns/shot.mp3", std::int64_t{1} << 40));
    game.server.send(play("../../secret/x.mp3", std::nullopt));
    // The x where a tile number belongs makes the parser refuse this map, so the client keeps
    // safe.
    game.server.send(map_text("map broken\ntile 0 x 0 0 rock\n"));
    game.server.send(say("valid 2"));
    for (int i = 0; i < kChats; ++i) {
        net::Packet chat;
        chat.mutable_chat()->set_message("chat " + std::to_string(i));
        game.server.send(chat);
        // service(0) runs every 500th chat, for i = 0, 500, up to 9500, which is 20 calls.
        if (i % 500 == 0) game.server.service(0);
    }
    game.server.send(say("valid end"));
    game.server.flush();
    // The long timeout covers the 10000 chats that come before this line.
    ASSERT_TRUE(game.wait_spoken("valid end", 120s));
    ASSERT_TRUE(client->running());

    // The refused map and the negative coordinate left the player where it was.
    ASSERT_TRUE(testing::xdotool_key("c"));
    // Neither the refused map nor the move_client with x -5 moved the player from 0, 0 on safe.
    ASSERT_TRUE(game.wait_spoken("0, 0, on stone on safe"));

    std::vector<std::string> received;
    std::vector<std::string> said;
    for (const auto& e : game.folder.events()) {
        if (e["event"] == "recv") received.push_back(e["message"]);
        // Only speech that does not interrupt is compared, so speech said with interrupt set is
        // left out of the order check.
        if (e["event"] == "speak" && e["interrupt"] == false) said.push_back(e["text"]);
        if (e["event"] == "sound") {
            // No sound that was played may carry .. in its path.
            EXPECT_EQ(e["path"].get<std::string>().find(".."), std::string::npos) << e.dump();
        }
    }
    // The broken map and the out-of-range play are still received and logged. Only the three bad
    // tokens never show up.
    std::vector<std::string> expected_received = {"connected", "say",         "parse_map", "online",
                                                  "move",      "move_client", "play",      "play",
                                                  "parse_map", "say"};
    expected_received.insert(expected_received.end(), kChats, "chat");
    expected_received.push_back("say");
    EXPECT_EQ(received, expected_received);
    // Rejected and ignored messages say nothing, so the expected speech is just valid 1, valid 2,
    // every chat in order, and valid end.
    std::vector<std::string> expected_said = {"valid 1", "valid 2"};
    for (int i = 0; i < kChats; ++i) expected_said.push_back("chat " + std::to_string(i));
    expected_said.push_back("valid end");
    EXPECT_EQ(said, expected_said);

    const std::string log = testing::read_file(game.folder.home() / "Documents/corvalith.log");
    for (const char* warning :
         {"WARN - Ignored an Online with a negative direction",
          "WARN - Ignored a Move with a negative direction",
          "WARN - Ignored a MoveClient with a negative coordinate",
          "WARN - Tried to play a sound that does not exist, sounds/../../secret/x.mp3",
          "WARN - Kept the current map: the new one was refused"})
        EXPECT_NE(log.find(warning), std::string::npos) << warning;
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    ASSERT_TRUE(game.wait_spoken("Are you sure you want to exit? Menu. 2 items"));
    client->kill();
}

}  // namespace
}  // namespace corvalith
