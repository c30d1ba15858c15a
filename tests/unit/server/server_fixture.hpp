// A server core on a small two-map world, a manual clock and a temporary accounts file, with
// helpers that send one packet from a peer and sort what comes back by recipient.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "server/server.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::server::testing {

inline constexpr const char* kMainMap =
    "map main\n"
    "maxx 100\n"
    "spawn 5 0\n"
    "tile 0 100 0 0 grass\n"
    "tile 20 20 0 3 wall_stone\n"
    "zone 0 19 0 10 The Field\n"
    "teleporter 90 92 0 0 1...3 0 cave\n";

inline constexpr const char* kCaveMap =
    "map cave\n"
    "maxx 50\n"
    "spawn 2 0\n"
    "tile 0 50 0 0 stone\n"
    "teleporter 0 0 0 0 95 0 main\n";

// Stored hashes in these tests use the smallest work factor the store accepts, to keep them fast;
// the account tests check the real one.
inline constexpr std::uint32_t kFastIterations = 1'000;

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override { start(0); }

    void start(int bots) {
        auto world = World::from_texts({{"main", kMainMap}, {"cave", kCaveMap}});
        ASSERT_TRUE(world) << world.error().message();
        auto accounts = AccountStore::open(dir.path() / "accounts.json", kFastIterations);
        ASSERT_TRUE(accounts) << accounts.error().message();
        server = std::make_unique<Server>(std::move(*world), std::move(*accounts), clock,
                                          ServerOptions{bots, 7});
    }

    Outbox send(PeerId peer, const net::Packet& packet) { return server->received(peer, packet); }

    Outbox create(PeerId peer, const std::string& user, const std::string& password = "password1",
                  const std::string& email = "a@b.c") {
        server->connected(peer);
        clock.advance(std::chrono::seconds(1));
        net::Packet packet;
        auto* fields = packet.mutable_create();
        fields->set_user(user);
        fields->set_password(password);
        fields->set_email(email);
        fields->set_id("machine");
        return send(peer, packet);
    }

    Outbox login(PeerId peer, const std::string& user, const std::string& password = "password1") {
        server->connected(peer);
        clock.advance(std::chrono::seconds(1));
        net::Packet packet;
        auto* fields = packet.mutable_login();
        fields->set_user(user);
        fields->set_password(password);
        fields->set_version("0.3.0");
        return send(peer, packet);
    }

    // Creates the account on a throw-away peer, then logs in on `peer`.
    Outbox join(PeerId peer, const std::string& user) {
        create(1000 + peer, user);
        server->disconnected(1000 + peer);
        return login(peer, user);
    }

    // ann (the admin, peer 1) and bob (peer 2) on main at the spawn point, cat (peer 3) in the
    // cave, having walked onto main's teleporter.
    void join_ann_bob_and_cat_in_the_cave() {
        join(1, "ann");
        join(2, "bob");
        join(3, "cat");
        send(3, move(91, 0));
        send(3, packet([](net::Packet& p) {
                 p.mutable_teleport()->set_x(2);
                 p.mutable_teleport()->set_y(0);
                 p.mutable_teleport()->set_map("cave");
             }));
        ASSERT_EQ(server->roster().find("cat")->map, "cave");
    }

    static net::Packet move(std::int64_t x, std::int64_t y) {
        net::Packet packet;
        packet.mutable_move()->set_x(x);
        packet.mutable_move()->set_y(y);
        return packet;
    }

    template <typename Fill>
    static net::Packet packet(Fill fill) {
        net::Packet packet;
        fill(packet);
        return packet;
    }

    static std::vector<net::Packet> to(const Outbox& out, PeerId peer) {
        std::vector<net::Packet> packets;
        for (const Outgoing& outgoing : out) {
            if (outgoing.peer == peer) packets.push_back(*outgoing.packet);
        }
        return packets;
    }

    // The text of the one Say that `peer` got, or "(no say)".
    static std::string said(const Outbox& out, PeerId peer) {
        const auto packets = to(out, peer);
        return packets.size() == 1 && packets[0].has_say() ? packets[0].say().text() : "(no say)";
    }

    static std::vector<std::string> names(const std::vector<net::Packet>& packets) {
        std::vector<std::string> result;
        for (const auto& packet : packets) result.push_back(net::message_name(packet));
        return result;
    }

    corvalith::testing::TempDir dir;
    ManualClock clock;
    std::unique_ptr<Server> server;
};

}  // namespace corvalith::server::testing
