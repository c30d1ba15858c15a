#include "server/enet_edge.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "core/log.hpp"
#include "net/enet/failure.hpp"
#include "net/enet/packet.hpp"
#include "net/enet/peer.hpp"

namespace corvalith::server {
namespace {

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
        // service() first sends everything queued so far, then waits for the network.
        auto event = net::enet::service(*host_, timeout);
        while (event && *event) {
            handle(server, **event);
            event = net::enet::check_events(*host_);
        }
        if (!event) logger->warn("{}", net::enet::failure_text(event.error()));
    }
    disconnect_all();
}

void EnetEdge::handle(Server& server, net::enet::Event& event) {
    auto logger = log::get("server");
    switch (event.kind) {
        case net::enet::EventKind::Connect: {
            const PeerId id = next_id_++;
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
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
    // Tokens are shared only within one batch: the same text sent later gets a fresh token.
    last_token_.clear();
    for (const Outgoing& outgoing : out) {
        auto it = peers_.find(outgoing.peer);
        if (it == peers_.end()) continue;
        encoded_.clear();
        if (auto encoded = net::encode(outgoing.packet, encoded_); !encoded) {
            log::get("server")->error("Cannot encode a message: {}", encoded.error().message());
            continue;
        }
        if (encoded_ != last_encoded_ || last_token_.empty()) {
            last_token_ = sealer_.seal(encoded_);
            std::swap(last_encoded_, encoded_);
        }
        auto packet = net::enet::make_reliable_packet(
            {reinterpret_cast<const std::uint8_t*>(last_token_.data()), last_token_.size()});
        if (!packet) {
            log::get("server")->warn("{}", net::enet::failure_text(0));
            continue;
        }
        // A refusal means the peer is going; its disconnect event follows.
        (void)net::enet::Peer(it->second.peer).send(0, std::move(packet));
    }
}

void EnetEdge::disconnect_all() {
    for (auto& [id, state] : peers_) enet_peer_disconnect_now(state.peer, 0);
    peers_.clear();
    enet_host_flush(host_.get());
}

}  // namespace corvalith::server
