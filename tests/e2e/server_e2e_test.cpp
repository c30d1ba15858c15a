// The real corvalith-server on loopback, driven by scripted clients: accounts, meeting, chat,
// teleports, leaving, bad input and a flood, and how it starts and stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "net/dm.hpp"
#include "support/fernet_key.hpp"
#include "support/server_process.hpp"

namespace corvalith {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::ScriptedClient;
using testing::ServerProcess;

net::Packet create_packet(const std::string& user) {
    net::Packet packet;
    packet.mutable_create()->set_user(user);
    packet.mutable_create()->set_password("correct horse");
    packet.mutable_create()->set_email(user + "@example.org");
    return packet;
}

net::Packet login_packet(const std::string& user) {
    net::Packet packet;
    packet.mutable_login()->set_user(user);
    packet.mutable_login()->set_password("correct horse");
    packet.mutable_login()->set_version("0.3.0");
    return packet;
}

template <typename Fill>
net::Packet make(Fill fill) {
    net::Packet packet;
    fill(packet);
    return packet;
}

// Creates the account on its own connection, as the game client does, then logs in on `client`.
void create_then_login(ServerProcess& server, ScriptedClient& client, const std::string& user) {
    auto creating = server.client();
    creating->send(create_packet(user));
    ASSERT_TRUE(creating->wait_for("account_created")) << user;
    client.send(login_packet(user));
}

TEST(ServerEndToEnd, TwoPlayersMeetChatTeleportAndPart) {
    ServerProcess server;
    ASSERT_TRUE(server.wait_listening()) << server.console();

    auto ann = server.client();
    create_then_login(server, *ann, "ann");
    auto connected = ann->wait_for("connected");
    ASSERT_TRUE(connected);
    EXPECT_TRUE(connected->connected().admin());
    EXPECT_EQ(connected->connected().players_size(), 0);
    auto map = ann->wait_for("parse_map");
    ASSERT_TRUE(map);
    EXPECT_THAT(map->parse_map().data(), HasSubstr("map main\n"));
    auto placed = ann->wait_for("move_client");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->move_client().map(), "main");
    EXPECT_EQ(placed->move_client().x(), 10);  // the demo world's spawn point

    auto bob = server.client();
    create_then_login(server, *bob, "bob");
    connected = bob->wait_for("connected");
    ASSERT_TRUE(connected);
    EXPECT_FALSE(connected->connected().admin());
    ASSERT_EQ(connected->connected().players_size(), 1);
    EXPECT_EQ(connected->connected().players(0).name(), "ann");
    auto online = ann->wait_for("online");
    ASSERT_TRUE(online);
    EXPECT_EQ(online->online().who(), "bob");

    // Steps and sounds reach the other player under the mover's name.
    bob->send(make([](net::Packet& p) {
        p.mutable_move()->set_x(11);
        p.mutable_move()->set_y(0);
    }));
    auto moved = ann->wait_for("move");
    ASSERT_TRUE(moved) << server.log();
    EXPECT_EQ(moved->move().who(), "bob");
    EXPECT_EQ(moved->move().x(), 11);

    // Chat goes both ways.
    ann->send(make([](net::Packet& p) { p.mutable_chat()->set_message("hello bob"); }));
    auto chat = bob->wait_for("chat");
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chat().message(), "ann: hello bob");
    bob->send(make([](net::Packet& p) { p.mutable_chat()->set_message("hi ann"); }));
    EXPECT_TRUE(ann->wait_for(
        [](const net::Packet& p) { return p.has_chat() && p.chat().message() == "bob: hi ann"; }));

    ann->send(make([](net::Packet& p) { p.mutable_ping(); }));
    EXPECT_TRUE(ann->wait_for("pong"));
    bob->send(make([](net::Packet& p) { p.mutable_command_f1(); }));
    auto said = bob->wait_for("say");
    ASSERT_TRUE(said);
    EXPECT_EQ(said->say().text(), "2 players online: ann on main, bob on main.");

    // bob walks onto the teleporter at the end of the meadow and goes down into the cave.
    bob->send(make([](net::Packet& p) { p.mutable_move()->set_x(147); }));
    bob->send(make([](net::Packet& p) {
        p.mutable_teleport()->set_map("cave");
        p.mutable_teleport()->set_x(4);
        p.mutable_teleport()->set_y(0);
    }));
    map = bob->wait_for("parse_map");
    ASSERT_TRUE(map);
    EXPECT_THAT(map->parse_map().data(), HasSubstr("map cave\n"));
    placed = bob->wait_for("move_client");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->move_client().map(), "cave");
    EXPECT_TRUE(ann->wait_for([](const net::Packet& p) {
        return p.has_move() && p.move().who() == "bob" && p.move().map() == "cave";
    }));

    // Leaving with Close, and leaving by dropping the connection, both reach the other player.
    ann->send(make([](net::Packet& p) { p.mutable_close(); }));
    auto offline = bob->wait_for("offline");
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->offline().who(), "ann");
    auto carl = server.client();
    create_then_login(server, *carl, "carl");
    ASSERT_TRUE(carl->wait_for("connected"));
    bob->leave();
    offline = carl->wait_for("offline");
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->offline().who(), "bob");

    // The accounts file holds hashes only, readable by the owner alone (on Windows through the
    // ACL of the folder, which Wine does not keep).
    const fs::path accounts = server.dir.path() / "accounts.json";
    if (!testing::windows_server()) {
        EXPECT_EQ(fs::status(accounts).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(testing::read_file(accounts).find("correct horse"), std::string::npos);

    // Wine hands SIGINT to a Windows program as Control-C; SIGTERM would end it on the spot.
    ::kill(server.process->pid(), testing::windows_server() ? SIGINT : SIGTERM);
    EXPECT_EQ(server.process->wait_for(5s), 0);
    EXPECT_THAT(server.log(), HasSubstr("INFO - Server stopped"));
    EXPECT_EQ(server.log().find(server.key), std::string::npos);
}

TEST(ServerEndToEnd, BadInputAndAFloodDoNotStopItOrStarveOthers) {
    ServerProcess server;
    ASSERT_TRUE(server.wait_listening()) << server.console();
    auto garbage = server.client();
    auto undecodable = server.client();
    auto flooder = server.client();
    auto player = server.client();
    ScriptedClient foreign(server.port, testing::fresh_fernet_key());
    ASSERT_TRUE(foreign.wait_connected());

    garbage->send_raw("not a token at all");
    foreign.send(make([](net::Packet& p) { p.mutable_ping(); }));
    // A message that opens but is no Packet: a member whose length runs past the end.
    auto sealer = dm::PayloadSealer::create(server.key);
    undecodable->send_raw(sealer->seal(std::string("\x0a\x05\x01", 3)));
    for (int i = 0; i < 3000; ++i) flooder->send(make([](net::Packet& p) { p.mutable_ping(); }));

    // The others are still served, and the server goes on.
    player->send(make([](net::Packet& p) { p.mutable_ping(); }));
    EXPECT_TRUE(player->wait_for("pong", 3s));
    garbage->send(make([](net::Packet& p) { p.mutable_ping(); }));
    EXPECT_TRUE(garbage->wait_for("pong", 3s));

    // The flood is cut to the per-peer budget; the foreign-keyed ping gets no answer.
    for (int i = 0; i < 100; ++i) flooder->poll(10);
    int pongs = 0;
    for (const auto& packet : flooder->inbox()) pongs += packet.has_pong() ? 1 : 0;
    EXPECT_GE(pongs, 120);
    EXPECT_LT(pongs, 1000);
    foreign.poll(50);
    EXPECT_TRUE(foreign.inbox().empty());

    EXPECT_TRUE(testing::wait_until(
        [&] {
            const std::string log = server.log();
            return log.find("it does not open with the network key") != std::string::npos &&
                   log.find("it does not decode") != std::string::npos &&
                   log.find("more messages than a client sends (flood)") != std::string::npos;
        },
        5s))
        << server.log();
    EXPECT_TRUE(server.process->running());
}

TEST(ServerEndToEnd, StartUpMistakesAreExplained) {
    {
        ServerProcess server({.args = {"--bots", "many"}});
        EXPECT_EQ(server.process->wait_for(5s), 2);
        EXPECT_THAT(server.console(),
                    HasSubstr("--bots takes a number from 0 to 100\nusage: corvalith-server"));
    }
    {
        ServerProcess server({.config = nlohmann::json{{"server_port", 4000}}});
        EXPECT_EQ(server.process->wait_for(5s), 1);
        EXPECT_THAT(server.console(), HasSubstr("ERROR - corvalith.json: network_key is missing"));
    }
    {
        ServerProcess server({.args = {"--world", "/nonexistent"}});
        EXPECT_EQ(server.process->wait_for(5s), 1);
        EXPECT_THAT(server.console(),
                    HasSubstr("ERROR - cannot read the world folder /nonexistent"));
    }
}

}  // namespace
}  // namespace corvalith
