#include "net/enet/event.hpp"

namespace corvalith::net::enet {

tl::expected<std::optional<Event>, int> service(ENetHost& host, std::uint32_t timeout_ms) {
    ENetEvent raw{};
    int result = enet_host_service(&host, &raw, timeout_ms);
    if (result < 0) return tl::unexpected(result);
    switch (raw.type) {
        case ENET_EVENT_TYPE_CONNECT:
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

}  // namespace corvalith::net::enet
