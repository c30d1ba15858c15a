// NetClient: the one connection to the game server. An ENet client host with a single peer, the
// sealer of the connection, the last opened server message and the connection phase.
//
// Single-threaded: connect, send, poll and the reading of received() all happen on the thread that
// runs the screens. There is no queue of our own; ENet's per-peer queue is filled by send and
// emptied by the next poll. Dropping the client destroys the ENet host without any disconnect
// handshake, releases the runtime handle and zeroes the sealer's keys.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "net/codec.hpp"
#include "net/dm.hpp"
#include "net/enet/host.hpp"
#include "net/enet/runtime.hpp"

namespace corvalith::net {

// Written by NetClient (Up, Down) and by the game (LoggedIn, Authenticating, Down on Close).
enum class NetPhase : std::uint8_t { Down = 0, Up = 1, LoggedIn = 2, Authenticating = 3 };

class NetClient {
  public:
    // Starts connecting to `host`:`port`; the connection is up only after a later poll sees the
    // connect event. Fails with "enet failure, returned '{code}'" (0 when ENet cannot create the
    // host or start the connection, -1 when the host name does not resolve), with a text error for
    // a host name containing a NUL, or when `network_key` is not a usable key. A failure leaves
    // nothing behind.
    static Result<NetClient> connect(const EnetRuntime& runtime, std::string_view host,
                                     std::uint16_t port, std::string_view network_key);

    // A moved-from client holds no peer and no payload: its sends are discarded like those before
    // a connect event, and it can never reach the host that moved away.
    NetClient(NetClient&& other) noexcept;
    NetClient& operator=(NetClient&& other) noexcept;
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;
    ~NetClient() = default;

    // Encodes, seals and queues one reliable packet on channel 0. Before the connect event the
    // packet is discarded silently. The only error is an encoding failure; ENet refusals are
    // logged as warnings and reported as success.
    Result<> send(const Packet& packet);

    // Discards the last received payload, then services ENet once with a 1 ms wait and handles at
    // most one event. Failures are only logged.
    void poll();

    // The opened payload (one encoded Packet) of the last poll; valid until the next poll.
    std::optional<std::span<const std::uint8_t>> received() const;

    NetPhase phase() const { return phase_; }
    void set_phase(NetPhase phase) { phase_ = phase; }

  private:
    NetClient(EnetRuntime runtime, enet::HostPtr host, dm::PayloadSealer sealer);

    void handle_receive(std::span<const std::uint8_t> token);

    // Declared first so that it goes last: ENet must outlive the host.
    EnetRuntime runtime_;
    enet::HostPtr host_;
    ENetPeer* peer_ = nullptr;  // owned by host_; set by the connect event, cleared only by a move
    std::optional<std::vector<std::uint8_t>> received_;
    dm::PayloadSealer sealer_;
    NetPhase phase_ = NetPhase::Down;
};

}  // namespace corvalith::net
