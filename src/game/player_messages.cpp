// Player messages: arrivals, departures and moves of other players, and the server placing the
// local player.
#include <algorithm>

#include "core/log.hpp"
#include "game/effects.hpp"
#include "game/messages.hpp"
#include "shell/context.hpp"

namespace corvalith::game {
namespace {

// Plays the sound first, then adds the text to the "connections" buffer; if the sound fails, TRY
// returns that error and the text is not added.
Result<> notify(Context& ctx, Session& session, const char* sound, const std::string& text) {
    TRY(play_once(ctx, sound));
    return session.buffers.add(text, "connections", ctx);
}

// Logs the warning under "game" and returns no transition, so the message changes nothing and the
// screens stay as they are.
Transition ignored(const char* what) {
    log::get("game")->warn("Ignored {}", what);
    return Transition::none();
}

}  // namespace

// The direction is checked before any sound plays, so a refused Online is silent. An Online naming
// the local player moves the local player instead of adding a remote entry.
Result<Transition> on_online(Session& session, Context& ctx, const packets::Online& m) {
    if (m.direction() < 0) return ignored("an Online with a negative direction");
    TRY(notify(ctx, session, "sounds/notifications/online.mp3", m.who() + " just came online"));
    world::PlayerState* player = &session.me;
    if (m.who() != session.me.name) {
        // Someone already listed is not looked for: a second Online adds a second entry.
        session.remote_players.emplace_back(*session.clock, m.who());
        player = &session.remote_players.back();
    }
    player->x = m.x();
    player->y = m.y();
    // The check at the top has already rejected negative directions, so this cast keeps the value
    // unchanged.
    player->direction = static_cast<std::uint64_t>(m.direction());
    player->map.set_name(m.map());
    return Transition::none();
}

Result<Transition> on_offline(Session& session, Context& ctx, const packets::Offline& m) {
    TRY(notify(ctx, session, "sounds/notifications/offline.mp3", m.who() + " just went offline"));
    auto& players = session.remote_players;
    auto found = std::find_if(players.begin(), players.end(),
                              [&](const world::PlayerState& p) { return p.name == m.who(); });
    // Only the first entry with that name is erased; any later entry with the same name stays
    // listed.
    if (found != players.end()) players.erase(found);
    return Transition::none();
}

Result<Transition> on_move(Session& session, const packets::Move& m) {
    if (m.has_direction() && m.direction() < 0) return ignored("a Move with a negative direction");
    // Every remote entry with the name is updated. A coordinate or direction absent from the
    // message keeps its old value, but the map name is always written. A name that is not listed
    // changes nothing.
    for (world::PlayerState& player : session.remote_players) {
        if (player.name != m.who()) continue;
        if (m.has_x()) player.x = m.x();
        if (m.has_y()) player.y = m.y();
        if (m.has_direction()) player.direction = static_cast<std::uint64_t>(m.direction());
        player.map.set_name(m.map());
    }
    return Transition::none();
}

Result<Transition> on_move_client(Session& session, const packets::MoveClient& m) {
    // Either negative coordinate refuses the whole message before any field is written, so the
    // local player is never half-moved.
    if ((m.has_x() && m.x() < 0) || (m.has_y() && m.y() < 0))
        return ignored("a MoveClient with a negative coordinate");
    world::PlayerState& me = session.me;
    if (m.has_x()) me.x = m.x();
    if (m.has_y()) me.y = m.y();
    if (m.has_direction()) me.direction = m.direction();
    me.map.set_name(m.map());
    // Runs after x, y, direction and map are all written.
    me.settle();
    return Transition::none();
}

}  // namespace corvalith::game
