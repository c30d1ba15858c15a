/*
 * Runs the game's single ENet connection. connect checks the network key, creates the client host,
 * resolves the address and starts connecting, and returns a client that has no peer yet. poll
 * services ENet once: a connect event stores the peer and sets the phase to Up, a disconnect sets
 * it to Down, and a received packet is opened by the sealer and kept until the next poll. send
 * encodes and seals a Packet and queues it reliably on channel 0 to the stored peer. ENet refusals
 * are logged as warnings, not returned.
 */
#include "net/client.hpp"

#include <cstdio>
#include <string>
#include <utility>

#include "core/log.hpp"
#include "net/enet/event.hpp"
#include "net/enet/failure.hpp"
#include "net/enet/packet.hpp"
#include "net/enet/peer.hpp"
#include "net/packet_trace.hpp"

namespace corvalith::net {
namespace {

// Asks ENet for 100 channels with connect data 0. Everything is sent on channel 0, and each poll
// waits 1 ms at most.
constexpr std::size_t kChannelCount = 100;
constexpr enet_uint32 kConnectData = 0;
constexpr std::uint8_t kSendChannel = 0;
constexpr enet_uint32 kServiceTimeoutMs = 1;

void warn_enet_failure(int code) {
    log::get("client")->warn(enet::failure_text(code));
}

// enet_address_set_host reads a NUL-terminated string, so an embedded NUL would cut the name
// short. Such a name is refused with the position, for example 2 for "ab\0c".
Result<std::string> c_string(std::string_view text) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        return fail("host name cannot be converted to a C string: nul byte found at position " +
                    std::to_string(nul));
    }
    return std::string(text);
}

}  // namespace

NetClient::NetClient(EnetRuntime runtime, enet::HostPtr host, dm::PayloadSealer sealer)
    : runtime_(std::move(runtime)), host_(std::move(host)), sealer_(std::move(sealer)) {}

// The source is left with no peer, no payload and phase Down, so its sends are dropped.
NetClient::NetClient(NetClient&& other) noexcept
    : runtime_(std::move(other.runtime_)),
      host_(std::move(other.host_)),
      peer_(std::exchange(other.peer_, nullptr)),
      received_(std::exchange(other.received_, std::nullopt)),
      sealer_(std::move(other.sealer_)),
      phase_(std::exchange(other.phase_, NetPhase::Down)) {}

NetClient& NetClient::operator=(NetClient&& other) noexcept {
    if (this == &other) return *this;
    // The old host goes before the runtime handle that keeps ENet initialised for it.
    host_ = std::move(other.host_);
    runtime_ = std::move(other.runtime_);
    peer_ = std::exchange(other.peer_, nullptr);
    received_ = std::exchange(other.received_, std::nullopt);
    sealer_ = std::move(other.sealer_);
    phase_ = std::exchange(other.phase_, NetPhase::Down);
    return *this;
}

Result<NetClient> NetClient::connect(const EnetRuntime& runtime, std::string_view host,
                                     std::uint16_t port, std::string_view network_key) {
    // The key is checked before any ENet work, so an unusable key opens no connection at all.
    auto sealer = dm::PayloadSealer::create(network_key);
    if (!sealer) return fail(Error("The network key cannot be used", sealer.error()));
    TRY_ASSIGN(enet::HostPtr enet_host, enet::create_client_host());
    EnetRuntime shared_runtime = runtime;
    TRY_ASSIGN(std::string host_name, c_string(host));

    ENetAddress address{};
    // A nonzero result from resolving the name becomes a failure carrying that code.
    if (int code = enet_address_set_host(&address, host_name.c_str()); code != 0)
        return fail(enet::failure(code));
    address.port = port;
    // A null result means ENet could not start the connection. The peer it returns is not kept;
    // peer_ is set only by the later connect event.
    if (enet_host_connect(enet_host.get(), &address, kChannelCount, kConnectData) == nullptr)
        return fail(enet::failure(0));
    return NetClient(std::move(shared_runtime), std::move(enet_host), std::move(*sealer));
}

Result<> NetClient::send(const Packet& packet) {
    // With no peer, the packet is dropped before encoding and success is reported.
    if (peer_ == nullptr) return ok();
    TRY_ASSIGN(std::vector<std::uint8_t> plaintext, encode(packet));
    trace_sent(packet);
    // The sealed token's characters become the payload bytes of the ENet packet.
    const std::string token = sealer_.seal(plaintext);
    enet::PacketPtr enet_packet = enet::make_reliable_packet(
        {reinterpret_cast<const std::uint8_t*>(token.data()), token.size()});
    if (!enet_packet) {
        // A packet ENet could not allocate is logged with code 0 and reported as success.
        warn_enet_failure(0);
        return ok();
    }
    if (int code = enet::Peer(peer_).send(kSendChannel, std::move(enet_packet)); code < 0)
        warn_enet_failure(code);
    return ok();
}

void NetClient::poll() {
    // Cleared first so that received() reports only this poll's payload, or nothing.
    received_.reset();
    auto serviced = enet::service(*host_, kServiceTimeoutMs);
    if (!serviced) {
        warn_enet_failure(serviced.error());
        return;
    }
    // No event arrived within the 1 ms wait.
    if (!*serviced) return;
    enet::Event& event = **serviced;
    switch (event.kind) {
        case enet::EventKind::Connect:
            peer_ = event.peer;
            phase_ = NetPhase::Up;
            break;
        case enet::EventKind::Disconnect:
            // Only the phase changes. peer_ keeps its value.
            phase_ = NetPhase::Down;
            // Nothing to do when standard output is missing or failing.
            std::fputs("Disconnect\n", stdout);
            std::fflush(stdout);
            break;
        case enet::EventKind::Receive:
            handle_receive(enet::packet_bytes(*event.packet));
            break;
    }
}

void NetClient::handle_receive(std::span<const std::uint8_t> token) {
    // A payload that does not open (forged, damaged, foreign key, future date) is dropped
    // silently; the connection carries on.
    auto plaintext = sealer_.open(token);
    // The plaintext is not decoded here; callers read it through received() and decode it
    // themselves.
    if (plaintext) received_ = std::move(*plaintext);
}

std::optional<std::span<const std::uint8_t>> NetClient::received() const {
    if (!received_) return std::nullopt;
    // The span points into received_, so it is valid only until the next poll resets it.
    return std::span<const std::uint8_t>(*received_);
}

}  // namespace corvalith::net
