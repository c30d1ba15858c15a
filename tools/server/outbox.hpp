// What the server core hands back for every event: packets, each addressed to one peer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/codec.hpp"

namespace corvalith::server {

// The edge's number for one connection; never reused while the server runs.
using PeerId = std::uint32_t;

// One message for one peer. Every recipient of one relay holds the same packet, which tells the
// edge that it needs encoding and sealing only once.
struct Outgoing {
    PeerId peer;
    std::shared_ptr<const net::Packet> packet;
};

using Outbox = std::vector<Outgoing>;

// An Outbox of one message for one peer.
inline Outbox reply(PeerId peer, net::Packet packet) {
    return {{peer, std::make_shared<const net::Packet>(std::move(packet))}};
}

}  // namespace corvalith::server
