// What the server core hands back for every event: packets, each addressed to one peer.
#pragma once

#include <cstdint>
#include <vector>

#include "net/codec.hpp"

namespace corvalith::server {

// The edge's number for one connection; never reused while the server runs.
using PeerId = std::uint32_t;

struct Outgoing {
    PeerId peer;
    net::Packet packet;
};

using Outbox = std::vector<Outgoing>;

}  // namespace corvalith::server
