// One serviced ENet event. A received packet is owned by the event and destroyed with it.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <optional>
#include <tl/expected.hpp>

#include "net/enet/packet.hpp"

namespace corvalith::net::enet {

enum class EventKind { Connect, Disconnect, Receive };

struct Event {
    EventKind kind;
    ENetPeer* peer;  // owned by the host
    std::uint8_t channel = 0;
    PacketPtr packet;  // only for Receive
};

// Services the host once: sends what is queued, reads the socket, waits up to `timeout_ms` and
// reports at most one event. Nothing when no event came; ENet's negative result on failure.
tl::expected<std::optional<Event>, int> service(ENetHost& host, std::uint32_t timeout_ms);

// Hands out one event that ENet has already received, without sending or reading the socket; a
// server drains these after each service so that a burst costs one send pass, not one per event.
tl::expected<std::optional<Event>, int> check_events(ENetHost& host);

}  // namespace corvalith::net::enet
