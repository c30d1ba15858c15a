/*
 * Drives a one-client ENet server for tests. The constructor makes the sealer from the key text
 * and binds a host on 127.0.0.1. Each service() call handles at most one event. Received payloads
 * are opened with the sealer and decoded into `received_`, with their opened bytes kept in
 * `bytes_` at the same index. send() encodes and seals a Packet and hands it to send_token, which
 * queues it reliably on channel 0 for the current client.
 */
#include "support/loopback_server.hpp"

#include <cstdio>
#include <cstdlib>

#include "net/enet/event.hpp"
#include "net/enet/packet.hpp"
#include "net/enet/peer.hpp"
#include "support/enet_runtime.hpp"

namespace corvalith::testing {
namespace {

template <typename T>
T checked(Result<T> result, const char* what) {
    if (!result) {
        std::fprintf(stderr, "LoopbackServer: %s: %s\n", what, result.error().message().c_str());
        std::abort();
    }
    return std::move(*result);
}

net::enet::HostPtr bind_loopback(std::size_t peer_limit) {
    shared_enet_runtime();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    return checked(net::enet::create_bound_host(address, peer_limit), "bind 127.0.0.1");
}

}  // namespace

LoopbackServer::LoopbackServer(std::string_view key_text, std::size_t peer_limit)
    : sealer_(checked(dm::PayloadSealer::create(key_text), "key")),
      host_(bind_loopback(peer_limit)) {}

void LoopbackServer::service(std::uint32_t timeout_ms) {
    auto serviced = net::enet::service(*host_, timeout_ms);
    // Returns on a service error and when no event came within the timeout.
    if (!serviced || !*serviced) return;
    net::enet::Event& event = **serviced;
    switch (event.kind) {
        case net::enet::EventKind::Connect:
            // A later connection replaces the earlier one as the client.
            client_ = event.peer;
            break;
        case net::enet::EventKind::Disconnect:
            // Only the current client's disconnect clears it; an older peer leaving does not.
            if (event.peer == client_) client_ = nullptr;
            break;
        case net::enet::EventKind::Receive: {
            auto plaintext = sealer_.open(net::enet::packet_bytes(*event.packet));
            // Payloads that fail to open or decode are dropped without a record, so `received_`
            // and `bytes_` stay the same length.
            if (!plaintext) break;
            auto packet = net::decode(*plaintext);
            if (!packet) break;
            received_.push_back(std::move(*packet));
            bytes_.push_back(std::move(*plaintext));
            break;
        }
    }
}

void LoopbackServer::send(const net::Packet& packet) {
    send_token(sealer_.seal(checked(net::encode(packet), "encode")));
}

void LoopbackServer::send_token(const std::string& token) {
    // With no client the token is discarded.
    if (client_ == nullptr) return;
    auto packet = net::enet::make_reliable_packet(
        {reinterpret_cast<const std::uint8_t*>(token.data()), token.size()});
    net::enet::Peer(client_).send(0, std::move(packet));
}

void LoopbackServer::flush() {
    enet_host_flush(host_.get());
}

void LoopbackServer::disconnect_client() {
    if (client_ != nullptr) enet_peer_disconnect(client_, 0);
}

}  // namespace corvalith::testing
