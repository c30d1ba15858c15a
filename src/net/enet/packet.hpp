// An owned ENet packet. Ownership passes to ENet only when a send accepts the packet.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <memory>
#include <span>

namespace corvalith::net::enet {

struct PacketDeleter {
    void operator()(ENetPacket* packet) const noexcept { enet_packet_destroy(packet); }
};

using PacketPtr = std::unique_ptr<ENetPacket, PacketDeleter>;

// A reliable packet holding a copy of `bytes`; empty when ENet cannot allocate it.
PacketPtr make_reliable_packet(std::span<const std::uint8_t> bytes);

inline std::span<const std::uint8_t> packet_bytes(const ENetPacket& packet) {
    return {packet.data, packet.dataLength};
}

}  // namespace corvalith::net::enet
