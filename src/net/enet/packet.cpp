/*
 * Wraps enet_packet_create with the reliable flag; ENet copies the bytes into the new packet.
 */
#include "net/enet/packet.hpp"

namespace corvalith::net::enet {

PacketPtr make_reliable_packet(std::span<const std::uint8_t> bytes) {
    return PacketPtr(enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

}  // namespace corvalith::net::enet
