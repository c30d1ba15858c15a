/*
 * Turns the result of one ENet service or check call into an optional Event. A negative result
 * becomes the error code and no event becomes nothing. A received packet is taken into a
 * PacketPtr, so it is destroyed along with its Event.
 */
#include "net/enet/event.hpp"

namespace corvalith::net::enet {

namespace {

tl::expected<std::optional<Event>, int> to_event(int result, const ENetEvent& raw) {
    if (result < 0) return tl::unexpected(result);
    switch (raw.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // Connect and Disconnect carry channel 0 and no packet.
            return Event{EventKind::Connect, raw.peer, 0, nullptr};
        case ENET_EVENT_TYPE_DISCONNECT:
            return Event{EventKind::Disconnect, raw.peer, 0, nullptr};
        case ENET_EVENT_TYPE_RECEIVE:
            return Event{EventKind::Receive, raw.peer, raw.channelID, PacketPtr(raw.packet)};
        case ENET_EVENT_TYPE_NONE:
            break;
    }
    return std::nullopt;
}

}  // namespace

tl::expected<std::optional<Event>, int> service(ENetHost& host, std::uint32_t timeout_ms) {
    ENetEvent raw{};
    const int result = enet_host_service(&host, &raw, timeout_ms);
    return to_event(result, raw);
}

tl::expected<std::optional<Event>, int> check_events(ENetHost& host) {
    ENetEvent raw{};
    const int result = enet_host_check_events(&host, &raw);
    return to_event(result, raw);
}

}  // namespace corvalith::net::enet
