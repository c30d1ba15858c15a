/*
 * Routes each peer event to a handler and returns the packets it produced. connected opens an
 * empty Session per peer, and received dispatches on the packet's content. Login and Create go to
 * their own handlers; most other kinds go through as_player, which looks up the peer's player in
 * the roster and records a drop when there is none or the handler refuses. Close and disconnection
 * share end_session. tick advances weapons and then bots.
 */
#include "server/server.hpp"

#include "core/log.hpp"
#include "server/commands.hpp"
#include "server/packets.hpp"
#include "server/relay.hpp"
#include "server/teleport.hpp"
#include "server/weapons.hpp"

namespace corvalith::server {

using net::Packet;

// Members initialize in declaration order, so bots_ is built after world_ has been moved into,
// roster_ exists and started_ is set.
Server::Server(World world, AccountStore accounts, const Clock& clock, ServerOptions options)
    : world_(std::move(world)),
      accounts_(std::move(accounts)),
      clock_(clock),
      started_(clock.now()),
      bots_(options.bots, world_, roster_, started_, options.seed),
      drops_(clock) {}

Outbox Server::connected(PeerId peer) {
    // try_emplace leaves an existing session untouched if the same peer is reported twice.
    sessions_.try_emplace(peer);
    return {};
}

Outbox Server::disconnected(PeerId peer) {
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return {};
    // end_session must run while it->second is still alive, so erasing comes after.
    Outbox out = end_session(it->second);
    sessions_.erase(it);
    drops_.forget(peer);
    return out;
}

Outbox Server::end_session(Session& session) {
    Outbox out;
    if (!session.player) return out;
    // The name is copied out before the optional is reset, because the removal and the Offline
    // packet still need it.
    const std::string name = *session.player;
    // Resetting first means a later Close or disconnect on this peer finds no player and sends
    // nothing again.
    session.player.reset();
    roster_.remove(name);
    roster_.to_all(out, offline_packet(name));
    log::get("server")->info("{} went offline", name);
    return out;
}

template <typename Handler>
Outbox Server::as_player(PeerId peer, const Packet& packet, Handler&& handler) {
    Outbox out;
    Player* player = roster_.by_peer(peer);
    if (player == nullptr) {
        // A peer with no player gets nothing back; the drop is recorded with the message's name.
        drops_.drop(peer, "\"" + net::message_name(packet) + "\" before logging in");
        return out;
    }
    // A refusal only adds a drop record, and anything the handler already appended to out, such as
    // the too-long-chat Say, is still returned.
    if (Refusal refusal = handler(*player, out)) drops_.drop(peer, *refusal);
    return out;
}

template <typename Text>
Outbox Server::answer(PeerId peer, const Packet& packet, Text&& text) {
    return as_player(peer, packet, [&](Player& player, Outbox& out) {
        // text runs only once as_player has found the player, so a peer that has not logged in
        // gets no answer.
        to_player(out, player, say_packet(text(player)));
        return Refusal();
    });
}

Outbox Server::received(PeerId peer, const Packet& packet) {
    // operator[] makes an empty Session for a peer never reported as connected, so the handlers
    // always have one to hold.
    Session& session = sessions_[peer];
    // now is read once per packet, so everything done for one message sees the same time.
    const auto now = clock_.now();
    // Handlers that cannot refuse anything end with this.
    const Refusal done = std::nullopt;
    switch (packet.data_case()) {
        case Packet::kHello:
            return {};
        case Packet::kLogin:
            return login(peer, session, packet.login());
        case Packet::kCreate:
            return create(peer, session, packet.create());
        case Packet::kPing:
            // Ping is answered whether or not the peer has logged in.
            return reply(peer, pong_packet());
        case Packet::kClose:
            // Close ends the player's session but keeps the Session entry until the connection
            // goes.
            return end_session(session);
        case Packet::kMove:
            return as_player(peer, packet, [&](Player& player, Outbox& out) {
                return relay_move(player, packet.move(), roster_, out);
            });
        case Packet::kPlay:
            return as_player(peer, packet, [&](Player& player, Outbox& out) {
                return relay_play(player, packet.play(), roster_, out);
            });
        case Packet::kChat:
            return as_player(peer, packet, [&](Player& player, Outbox& out) {
                return relay_chat(player, packet.chat().message(), roster_, out);
            });
        case Packet::kTeleport:
            return as_player(peer, packet, [&](Player& player, Outbox& out) {
                teleport(player, packet.teleport(), world_, roster_, out);
                return done;
            });
        case Packet::kDraw:
            return as_player(peer, packet, [&](Player& player, Outbox& out) {
                draw_weapon(player, packet.draw().weapon(), roster_, out);
                return done;
            });
        case Packet::kCycle:
            return as_player(peer, packet, [&](Player& player, Outbox& out) {
                cycle_weapon(player, packet.cycle().direction(), roster_, out);
                return done;
            });
        case Packet::kFire:
            return as_player(peer, packet, [&](Player& player, Outbox& out) {
                pull_trigger(player, roster_, now, out);
                return done;
            });
        case Packet::kStopFire:
            return as_player(peer, packet, [&](Player& player, Outbox&) {
                release_trigger(player);
                return done;
            });
        case Packet::kCommandR:
            return as_player(peer, packet, [&](Player& player, Outbox& out) {
                reload_weapon(player, roster_, now, out);
                return done;
            });
        case Packet::kCommandF1:
            return answer(peer, packet, [&](const Player&) { return who_is_online(roster_); });
        case Packet::kCommandF2:
            return answer(peer, packet,
                          [&](const Player& player) { return where_am_i(player, world_); });
        case Packet::kCommandH:
            return answer(peer, packet, [&](const Player&) { return help_text(); });
        case Packet::kCommandA:
            return answer(peer, packet,
                          [&](const Player& player) { return account_text(player, now); });
        case Packet::kCommandShiftEnter:
            return answer(peer, packet,
                          [&](const Player& player) { return teleporters_text(player, world_); });
        case Packet::kCommandCtrlSlash:
            return answer(peer, packet, [&](const Player&) {
                return status_text(roster_, world_, now - started_);
            });
        // Messages only a server sends: a client has no business sending them.
        case Packet::kConnected:
        case Packet::kAccountCreated:
        case Packet::kBuffer:
        case Packet::kError:
        case Packet::kPong:
        case Packet::kOffline:
        case Packet::kOnline:
        case Packet::kParseMap:
        case Packet::kMoveClient:
        case Packet::kSay:
        case Packet::kWeaponData:
            drops_.drop(peer, "a server's message (\"" + net::message_name(packet) + "\")");
            return {};
        case Packet::DATA_NOT_SET:
            drops_.drop(peer, "a message with no content");
            return {};
    }
    // A value outside the listed cases falls through to an empty Outbox.
    return {};
}

Outbox Server::tick() {
    Outbox out;
    const auto now = clock_.now();
    // Every player, bots included, gets a weapons step before the bots act, all at the same now.
    for (const auto& player : roster_.players()) weapons_tick(*player, roster_, now, out);
    bots_.tick(world_, roster_, now, out);
    return out;
}

}  // namespace corvalith::server
