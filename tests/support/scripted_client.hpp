// A scripted game client for tests of the real server: one ENet connection that seals, sends and
// opens messages like the game's own client, keeps everything it receives, and can also send raw
// bytes or leave with ENet's disconnect handshake. Single-threaded; polls only when asked.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/codec.hpp"
#include "net/dm.hpp"
#include "net/enet/host.hpp"

namespace corvalith::testing {

class ScriptedClient {
  public:
    ScriptedClient(std::uint16_t port, std::string_view key);

    // Polls until the connection is up; false after `limit`.
    bool wait_connected(std::chrono::milliseconds limit = std::chrono::seconds(5));

    // Seals, queues and flushes at once.
    void send(const net::Packet& packet);
    void send_raw(std::string_view bytes);
    // Starts ENet's disconnect handshake and services the host until it is sent.
    void leave();

    // Services the host once, waiting up to `timeout_ms`, and keeps what it receives.
    void poll(std::uint32_t timeout_ms = 1);

    // Polls until a received packet (from the first not yet taken) matches; that packet and those
    // before it are taken. nullopt after `limit`.
    std::optional<net::Packet> wait_for(const std::function<bool(const net::Packet&)>& match,
                                        std::chrono::milliseconds limit = std::chrono::seconds(5));
    // The same for the first packet of a member ("chat", "move_client", ...).
    std::optional<net::Packet> wait_for(const std::string& member,
                                        std::chrono::milliseconds limit = std::chrono::seconds(5));

    // Everything received so far and not yet taken.
    const std::vector<net::Packet>& inbox() const { return inbox_; }
    bool disconnected() const { return disconnected_; }

  private:
    dm::PayloadSealer sealer_;
    net::enet::HostPtr host_;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool disconnected_ = false;
    std::vector<net::Packet> inbox_;
};

// A UDP port that was free a moment ago, for a server under test.
std::uint16_t free_udp_port();

}  // namespace corvalith::testing
