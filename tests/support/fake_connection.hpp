// A connection for game-screen tests: records every sent Packet and hands out payloads the test
// injects, one per poll, as the real connection does. No sockets.
#pragma once

#include <deque>
#include <vector>

#include "shell/connection.hpp"

namespace corvalith::testing {

class FakeConnection final : public Connection {
  public:
    Result<> connect(const ServerAddress& server) override;
    void close() override;
    bool is_open() const override { return open_; }
    Result<> send(const net::Packet& packet) override;
    void poll() override;
    std::optional<std::vector<std::uint8_t>> take_received() override;
    net::NetPhase phase() const override { return phase_; }
    void set_phase(net::NetPhase phase) override { phase_ = phase; }

    // Queues a message from the server; a later poll makes it the received payload.
    void inject(const net::Packet& packet);
    void inject_bytes(std::vector<std::uint8_t> payload);
    // The transport's connect event: the next poll raises the phase to Up.
    void come_up() { coming_up_ = true; }

    std::vector<net::Packet> sent;        // every message sent while open, in order
    std::vector<ServerAddress> connects;  // every connect attempt
    int polls = 0;
    int closes = 0;
    bool refuse_connect = false;  // connect fails with "enet failure, returned '-1'"

  private:
    bool open_ = false;
    bool coming_up_ = false;
    net::NetPhase phase_ = net::NetPhase::Down;
    std::deque<std::vector<std::uint8_t>> inbox_;
    std::optional<std::vector<std::uint8_t>> received_;
};

}  // namespace corvalith::testing
