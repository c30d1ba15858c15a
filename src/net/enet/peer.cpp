#include "net/enet/peer.hpp"

namespace corvalith::net::enet {

int Peer::send(std::uint8_t channel, PacketPtr packet) {
    ENetPacket* raw_packet = packet.release();
    int result = enet_peer_send(peer_, channel, raw_packet);
    // A refused packet that ENet did not queue anywhere is still ours to free.
    if (result < 0 && raw_packet->referenceCount == 0) enet_packet_destroy(raw_packet);
    return result;
}

}  // namespace corvalith::net::enet
