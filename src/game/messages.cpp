/*
 * Turns one received payload into a handled packet: decode, trace, then a switch that gives each
 * server-sent member to its handler and answers None for members only the client sends.
 */
#include "game/messages.hpp"

#include "net/packet_trace.hpp"

namespace corvalith::game {

Result<Transition> handle_message(Session& session, Context& ctx,
                                  std::span<const std::uint8_t> payload) {
    auto packet = net::decode(payload);
    // An undecodable payload is not an error: it yields None, so the game screen's tick goes on to
    // its world steps.
    if (!packet) return Transition::none();
    // Only packets that decoded are traced.
    net::trace_received(*packet);
    return handle_packet(session, ctx, *packet);
}

Result<Transition> handle_packet(Session& session, Context& ctx, const net::Packet& packet) {
    // Every member and DATA_NOT_SET has its own case and there is no default, so a handler's
    // Transition or error returns straight to the caller.
    switch (packet.data_case()) {
        case net::Packet::kConnected:
            return on_connected(session, ctx, packet.connected());
        case net::Packet::kAccountCreated:
            return on_account_created(session);
        case net::Packet::kChat:
            return on_chat(session, ctx, packet.chat());
        case net::Packet::kBuffer:
            return on_buffer(session, ctx, packet.buffer());
        case net::Packet::kClose:
            return on_close(ctx);
        case net::Packet::kError:
            return on_error(packet.error());
        case net::Packet::kPong:
            return on_pong(session, ctx);
        case net::Packet::kOffline:
            return on_offline(session, ctx, packet.offline());
        case net::Packet::kOnline:
            return on_online(session, ctx, packet.online());
        case net::Packet::kPlay:
            return on_play(session, ctx, packet.play());
        case net::Packet::kMove:
            return on_move(session, packet.move());
        case net::Packet::kParseMap:
            return on_parse_map(session, ctx, packet.parse_map());
        case net::Packet::kMoveClient:
            return on_move_client(session, packet.move_client());
        case net::Packet::kSay:
            return on_say(ctx, packet.say());
        case net::Packet::kWeaponData:
            return on_weapon_data(session, packet.weapon_data());
        // Members only the client sends, and a packet without a member: nothing to do.
        case net::Packet::kHello:
        case net::Packet::kLogin:
        case net::Packet::kCreate:
        case net::Packet::kPing:
        case net::Packet::kCommandCtrlSlash:
        case net::Packet::kDraw:
        case net::Packet::kFire:
        case net::Packet::kCommandR:
        case net::Packet::kCommandH:
        case net::Packet::kCommandA:
        case net::Packet::kStopFire:
        case net::Packet::kTeleport:
        case net::Packet::kCycle:
        case net::Packet::kCommandShiftEnter:
        case net::Packet::kCommandF1:
        case net::Packet::kCommandF2:
        case net::Packet::DATA_NOT_SET:
            // Client-only members arriving from the server, and empty packets, change nothing.
            return Transition::none();
    }
    // Reached only for a value outside the listed cases.
    return Transition::none();
}

}  // namespace corvalith::game
