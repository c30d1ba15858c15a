// A peer of an ENet host. Peers live inside their host: a Peer is a non-owning view that must not
// outlive the host. Its memory stays valid for the host's whole life, even after a disconnect.
#pragma once

#include <enet/enet.h>

#include <cstdint>

#include "net/enet/packet.hpp"

namespace corvalith::net::enet {

class Peer {
  public:
    explicit Peer(ENetPeer* peer) : peer_(peer) {}

    // Queues the packet on `channel`; ENet sends it during a later service of the host. Returns
    // ENet's result: 0, or -1 when the peer refuses it (for example, when it is not connected).
    // The packet is released to ENet on success and destroyed otherwise.
    int send(std::uint8_t channel, PacketPtr packet);

    ENetPeer* raw() const { return peer_; }

  private:
    ENetPeer* peer_;
};

}  // namespace corvalith::net::enet
