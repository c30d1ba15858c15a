// A small game-server stand-in for network tests and benchmarks: an ENet host on 127.0.0.1 with a
// free port, sealing with the same key as the client. It talks to the client that connected last
// (a client that drops its connection without a handshake keeps its slot until ENet times it out,
// so tests that connect again ask for more slots). Single-threaded: tests alternate client polls
// and server services on one thread, or serve while they wait for the real client.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/codec.hpp"
#include "net/dm.hpp"
#include "net/enet/host.hpp"

namespace corvalith::testing {

class LoopbackServer {
  public:
    explicit LoopbackServer(std::string_view key_text, std::size_t peer_limit = 1);

    std::uint16_t port() const { return host_->address.port; }

    // Services the host once; records the client's connection and the payloads it opens.
    void service(std::uint32_t timeout_ms = 0);

    bool has_client() const { return client_ != nullptr; }

    // Queues a sealed Packet, or raw token text, for the client; flush() sends what is queued.
    void send(const net::Packet& packet);
    void send_token(const std::string& token);
    void flush();

    // Starts ENet's disconnect handshake with the client.
    void disconnect_client();

    // Decoded payloads the client sent, in order, and the opened bytes they were decoded from.
    const std::vector<net::Packet>& received() const { return received_; }
    const std::vector<std::vector<std::uint8_t>>& received_bytes() const { return bytes_; }

    const dm::PayloadSealer& sealer() const { return sealer_; }

  private:
    dm::PayloadSealer sealer_;
    net::enet::HostPtr host_;
    ENetPeer* client_ = nullptr;
    std::vector<net::Packet> received_;
    std::vector<std::vector<std::uint8_t>> bytes_;
};

}  // namespace corvalith::testing
