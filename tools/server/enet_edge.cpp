#include "server/enet_edge.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "core/log.hpp"
#include "net/enet/failure.hpp"
#include "net/enet/packet.hpp"

namespace corvalith::server {
namespace {

constexpr std::size_t kMaxPacketBytes = 8 * 1024 * 1024;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// Services per cycle at the most (256 datagrams each), so that sending is never put off long.
constexpr int kMaxReadRounds = 16;

std::string address_text(const ENetAddress& address) {
    char host[64] = {};
    if (enet_address_get_host_ip(&address, host, sizeof host) != 0) return "an unknown address";
    return std::string(host) + ":" + std::to_string(address.port);
}

PeerId id_of(const ENetPeer& peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer.data));
}

}  // namespace

EnetEdge::EnetEdge(net::EnetRuntime runtime, net::enet::HostPtr host, dm::PayloadSealer sealer,
                   const Clock& clock)
    : runtime_(std::move(runtime)),
      host_(std::move(host)),
      sealer_(std::move(sealer)),
      clock_(clock),
      drops_(clock) {}

Result<std::unique_ptr<EnetEdge>> EnetEdge::create(const net::EnetRuntime& runtime,
                                                   std::uint16_t port, std::string_view network_key,
                                                   const Clock& clock) {
    TRY_ASSIGN(dm::PayloadSealer sealer, dm::PayloadSealer::create(network_key));
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    TRY_ASSIGN(net::enet::HostPtr host, net::enet::create_bound_host(address, kMaxPeers));
    // ENet's defaults let every peer make the server hold 32 MiB; a player's messages are tiny,
    // and the largest the server sends is a sealed map (at most 4 MiB of text).
    host->maximumPacketSize = kMaxPacketBytes;
    host->maximumWaitingData = kMaxPacketBytes;
    // Between two services a busy map's acknowledgements pile up in the socket; ENet's 256 KiB
    // overflows with a hundred players, and every datagram lost there costs a retransmission
    // (the system caps the size at net.core.rmem_max / wmem_max).
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    return std::unique_ptr<EnetEdge>(
        new EnetEdge(runtime, std::move(host), std::move(sealer), clock));
}

void EnetEdge::run(Server& server, const std::atomic<bool>& stop) {
    auto logger = log::get("server");
    auto next_tick = clock_.now();
    while (!stop.load()) {
        const auto now = clock_.now();
        if (now >= next_tick) {
            deliver(server.tick());
            next_tick = now + kTickInterval;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - now);
        const auto timeout =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(wait.count(), 0, 10));
        // Waits for the first datagram (or the next tick), reads what has come, and then hands
        // out the events one by one. ENet reads at most 256 datagrams per service, and on a busy
        // map most of them are acknowledgements, which make no event: serve again while the
        // socket has more, so that it never overflows.
        auto event = net::enet::service(*host_, timeout);
        const auto woke = clock_.now();
        for (int round = 0; event; ++round) {
            while (event && *event) {
                handle(server, **event);
                event = net::enet::check_events(*host_);
            }
            if (!event || round == kMaxReadRounds || !readable()) break;
            event = net::enet::service(*host_, 0);
        }
        if (!event) logger->warn("{}", net::enet::failure_text(event.error()));
        // The answers leave now; then the network gets a moment to gather more. Each peer's
        // relays of that moment then share one datagram, and one pass reads what every peer
        // sent, instead of a send and a read for every message of a busy map.
        enet_host_flush(host_.get());
        std::this_thread::sleep_until(woke + kGatherInterval);
    }
    disconnect_all();
}

bool EnetEdge::readable() const {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host_->socket, &condition, 0) == 0 &&
           (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

void EnetEdge::handle(Server& server, net::enet::Event& event) {
    auto logger = log::get("server");
    switch (event.kind) {
        case net::enet::EventKind::Connect: {
            const PeerId id = next_id_++;
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            // ENet shrinks the window of reliable data in flight each time a round trip is slower
            // than the last ones. Under a busy moment a peer that receives every relay of its map
            // is then held to a few packets per round trip, its queue grows faster than it drains
            // and relays arrive seconds late. A player's traffic is small: keep the full window.
            enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
            peers_.emplace(id, PeerState{event.peer, TokenBucket(kPeerMessagesPerSecond,
                                                                 kPeerMessageBurst, clock_.now())});
            logger->info("Peer {} connected from {}", id, address_text(event.peer->address));
            deliver(server.connected(id));
            break;
        }
        case net::enet::EventKind::Disconnect: {
            const PeerId id = id_of(*event.peer);
            if (peers_.erase(id) == 0) break;  // a connection that never completed
            event.peer->data = nullptr;
            drops_.forget(id);
            logger->info("Peer {} disconnected", id);
            deliver(server.disconnected(id));
            break;
        }
        case net::enet::EventKind::Receive:
            receive(server, id_of(*event.peer), *event.packet);
            break;
    }
}

void EnetEdge::receive(Server& server, PeerId id, const ENetPacket& packet) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    if (!it->second.budget.take(clock_.now())) {
        drops_.drop(id, "more messages than a client sends (flood)");
        return;
    }
    auto plaintext = sealer_.open(net::enet::packet_bytes(packet));
    if (!plaintext) {
        drops_.drop(id, "it does not open with the network key");
        return;
    }
    auto decoded = net::decode(*plaintext);
    if (!decoded) {
        drops_.drop(id, "it does not decode (" + decoded.error().message + ")");
        return;
    }
    deliver(server.received(id, *decoded));
}

void EnetEdge::deliver(const Outbox& out) {
    // Recipients of one relay hold the same packet: it is encoded and sealed once, and they share
    // one ENet packet (ENet counts the references).
    const net::Packet* sealed = nullptr;
    ENetPacket* shared = nullptr;
    auto release_shared = [&] {
        // Nobody took it (every send was refused): it is still ours to free.
        if (shared != nullptr && shared->referenceCount == 0) enet_packet_destroy(shared);
        shared = nullptr;
    };
    for (const Outgoing& outgoing : out) {
        auto it = peers_.find(outgoing.peer);
        if (it == peers_.end()) continue;
        if (outgoing.packet.get() != sealed || shared == nullptr) {
            release_shared();
            sealed = outgoing.packet.get();
            shared = seal_packet(*outgoing.packet);
            if (shared == nullptr) continue;
        }
        // A refusal means the peer is going; its disconnect event follows.
        (void)enet_peer_send(it->second.peer, 0, shared);
    }
    release_shared();
}

ENetPacket* EnetEdge::seal_packet(const net::Packet& packet) {
    encoded_.clear();
    if (auto encoded = net::encode(packet, encoded_); !encoded) {
        log::get("server")->error("Cannot encode a message: {}", encoded.error().message());
        return nullptr;
    }
    const std::string token = sealer_.seal(encoded_);
    auto made = net::enet::make_reliable_packet(
        {reinterpret_cast<const std::uint8_t*>(token.data()), token.size()});
    if (!made) log::get("server")->warn("{}", net::enet::failure_text(0));
    return made.release();
}

void EnetEdge::disconnect_all() {
    for (auto& [id, state] : peers_) enet_peer_disconnect_now(state.peer, 0);
    peers_.clear();
    enet_host_flush(host_.get());
}

}  // namespace corvalith::server
