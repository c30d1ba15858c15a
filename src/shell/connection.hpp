// The connection to the game server as the screens see it. The game opens it, sends and polls
// through it and reads what arrived; `NetConnection` is the real one over ENet, and tests put a
// recording fake in the Context's slot instead, so game screens run without sockets.
//
// Event-loop thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "net/client.hpp"
#include "net/codec.hpp"

namespace corvalith {

// Where the game server is and the key its messages are sealed with (from the deployment
// configuration). The key is a secret: never log it.
struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
    std::string network_key;
};

class Connection {
  public:
    virtual ~Connection() = default;

    // Starts connecting to `server`, dropping any earlier connection first. The connection is up
    // only after a later poll has seen the transport's connect event. A failure leaves nothing
    // open.
    virtual Result<> connect(const ServerAddress& server) = 0;
    // Drops the connection at once, without any handshake; nothing is open afterwards.
    virtual void close() = 0;
    virtual bool is_open() const = 0;

    // Encodes, seals and queues one message; dropped silently while the transport is not up.
    virtual Result<> send(const net::Packet& packet) = 0;
    // Services the transport once (a short wait at most) and keeps at most one received payload.
    virtual void poll() = 0;
    // The payload (one encoded Packet) the last poll received, handed out once.
    virtual std::optional<std::vector<std::uint8_t>> take_received() = 0;

    virtual net::NetPhase phase() const = 0;
    virtual void set_phase(net::NetPhase phase) = 0;
};

}  // namespace corvalith
