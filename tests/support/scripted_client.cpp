/*
 * Drives one ENet client connection to a server under test. The constructor builds the sealer and
 * host and starts connecting to loopback; all later progress happens inside poll, which each
 * waiting method calls in short slices. Outgoing packets are encoded, sealed and flushed at once,
 * incoming ones are opened and decoded into inbox_, and wait_for takes matches from it in arrival
 * order. Any setup or encoding failure aborts the process instead of returning an error.
 */
#include "support/scripted_client.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "net/enet/event.hpp"
#include "net/enet/packet.hpp"
#include "net/enet/peer.hpp"
#include "support/enet_runtime.hpp"

namespace corvalith::testing {
namespace {

// Prints the error and aborts, since a client without a sealer cannot talk to the server.
dm::PayloadSealer sealer_for(std::string_view key) {
    auto sealer = dm::PayloadSealer::create(key);
    if (!sealer) {
        std::fprintf(stderr, "ScriptedClient: %s\n", sealer.error().message().c_str());
        std::abort();
    }
    return std::move(*sealer);
}

net::enet::HostPtr client_host() {
    shared_enet_runtime();
    auto host = net::enet::create_client_host();
    if (!host) std::abort();
    return std::move(*host);
}

}  // namespace

ScriptedClient::ScriptedClient(std::uint16_t port, std::string_view key)
    : sealer_(sealer_for(key)), host_(client_host()) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    // The connect only completes later, when poll sees the Connect event.
    peer_ = enet_host_connect(host_.get(), &address, 100, 0);
}

bool ScriptedClient::wait_connected(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!connected_ && !disconnected_ && std::chrono::steady_clock::now() < deadline) poll(5);
    return connected_;
}

void ScriptedClient::send(const net::Packet& packet) {
    auto bytes = net::encode(packet);
    if (!bytes) std::abort();
    send_raw(sealer_.seal(*bytes));
}

void ScriptedClient::send_raw(std::string_view bytes) {
    auto packet = net::enet::make_reliable_packet(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    net::enet::Peer(peer_).send(0, std::move(packet));
    // Out at once: a test often waits on another client next, and only a service of this host
    // would send it otherwise.
    enet_host_flush(host_.get());
}

void ScriptedClient::leave() {
    enet_peer_disconnect(peer_, 0);
    // Gives up after 50 polls of 10 ms, about half a second, whether or not the Disconnect event
    // arrived.
    for (int i = 0; i < 50 && !disconnected_; ++i) poll(10);
}

void ScriptedClient::poll(std::uint32_t timeout_ms) {
    auto event = net::enet::service(*host_, timeout_ms);
    // A failed or empty result ends the loop; after the first event, check_events drains those
    // already queued without waiting.
    while (event && *event) {
        switch ((*event)->kind) {
            case net::enet::EventKind::Connect:
                connected_ = true;
                break;
            case net::enet::EventKind::Disconnect:
                disconnected_ = true;
                break;
            case net::enet::EventKind::Receive: {
                auto plaintext = sealer_.open(net::enet::packet_bytes(*(*event)->packet));
                // Packets that fail to open or decode are dropped silently, so the inbox holds
                // only well-formed messages.
                if (!plaintext) break;
                auto packet = net::decode(*plaintext);
                if (packet) inbox_.push_back(std::move(*packet));
                break;
            }
        }
        event = net::enet::check_events(*host_);
    }
}

std::optional<net::Packet> ScriptedClient::wait_for(
    const std::function<bool(const net::Packet&)>& match, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        for (std::size_t i = 0; i < inbox_.size(); ++i) {
            if (!match(inbox_[i])) continue;
            net::Packet found = inbox_[i];
            // Erasing through i also discards earlier unmatched packets: with inbox [a, b, c] and
            // a match at b, only c remains.
            inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return found;
        }
        // Even with a zero limit, packets already in the inbox are checked once before giving up.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        poll(5);
    }
}

std::optional<net::Packet> ScriptedClient::wait_for(const std::string& member,
                                                    std::chrono::milliseconds limit) {
    return wait_for([&](const net::Packet& p) { return net::message_name(p) == member; }, limit);
}

std::uint16_t free_udp_port() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // The socket is closed before returning, so another process could take the port before the
    // server binds it.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace corvalith::testing
