// The server's only contact with the network: an ENet host on every interface of the configured
// port. It opens each received payload with the network key, decodes it, hands it to the Server
// with the peer's number, and seals and sends what comes back, one reliable packet per message on
// channel 0. A payload that does not open or decode is dropped with a log line; each peer may send
// a bounded number of messages a second, and what is over that is dropped before it is opened.
//
// Single-threaded: run() services the host and calls the Server from the calling thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/clock.hpp"
#include "core/result.hpp"
#include "net/dm.hpp"
#include "net/enet/event.hpp"
#include "net/enet/host.hpp"
#include "net/enet/runtime.hpp"
#include "server/drop_log.hpp"
#include "server/rate_limit.hpp"
#include "server/server.hpp"

namespace corvalith::server {

// A player's client sends a few dozen messages a second at most (walking, jumping, turning).
inline constexpr double kPeerMessagesPerSecond = 60;
inline constexpr double kPeerMessageBurst = 120;
inline constexpr std::size_t kMaxPeers = 512;
// The edge serves the network at most once per interval: what arrives meanwhile waits at most
// this long, and what goes to one peer in that time leaves in one datagram.
inline constexpr std::chrono::milliseconds kGatherInterval{4};

class EnetEdge {
  public:
    // Binds every interface on `port` (0 picks a free one). Fails with ENet's "enet failure,
    // returned '0'" when the port is taken, or when the key is unusable.
    static Result<std::unique_ptr<EnetEdge>> create(const net::EnetRuntime& runtime,
                                                    std::uint16_t port,
                                                    std::string_view network_key,
                                                    const Clock& clock);

    std::uint16_t port() const { return host_->address.port; }

    // Serves until `stop` becomes true (checked at least every 10 ms), then disconnects every
    // peer.
    void run(Server& server, const std::atomic<bool>& stop);

  private:
    struct PeerState {
        ENetPeer* peer;
        TokenBucket budget;
    };

    EnetEdge(net::EnetRuntime runtime, net::enet::HostPtr host, dm::PayloadSealer sealer,
             const Clock& clock);
    // True when datagrams wait in the socket.
    bool readable() const;
    void handle(Server& server, net::enet::Event& event);
    void receive(Server& server, PeerId id, const ENetPacket& packet);
    void deliver(const Outbox& out);
    // A new reliable ENet packet holding the sealed encoding, or nullptr (logged).
    ENetPacket* seal_packet(const net::Packet& packet);
    void disconnect_all();

    net::EnetRuntime runtime_;  // first, so ENet outlives the host
    net::enet::HostPtr host_;
    dm::PayloadSealer sealer_;
    const Clock& clock_;
    DropLog drops_;
    std::unordered_map<PeerId, PeerState> peers_;
    PeerId next_id_ = 1;
    std::vector<std::uint8_t> encoded_;  // kept between messages to save allocations
};

}  // namespace corvalith::server
