// Everything one visit to the world knows: the message buffers, the other players, the local
// player with its map and that map's playing ambiences, the ping measurement and the weapon's
// trigger. Owned by the game screen; its server-message handlers and key actions read and change
// it. Event-loop thread only.
#pragma once

#include <optional>
#include <vector>

#include "core/clock.hpp"
#include "game/account_mode.hpp"
#include "game/ambience_player.hpp"
#include "screens/buffer.hpp"
#include "world/player_state.hpp"

namespace corvalith::game {

struct Session {
    // Buffers "main" then "chat"; the local player nameless, without privileges, on an empty map.
    Session(AccountMode account_mode, const Clock& session_clock);

    BufferSet buffers;
    std::optional<Clock::time_point> ping_started;   // when the pending Ping was sent
    std::vector<world::PlayerState> remote_players;  // the other players, in arrival order
    world::PlayerState me;
    AccountMode mode;
    bool ping_pending = false;  // a Ping is out and its Pong not yet handled
    bool automatic = false;     // the drawn weapon fires automatically (from WeaponData)
    bool firing = false;        // the trigger is down with an automatic weapon
    AmbiencePlayer ambiences;   // the sounds of me.map's ambiences, in map order
    const Clock* clock;

    // The local player takes a new map: its ambiences start (paused) in place of the old ones.
    // A failure of the audio engine leaves the map and its sounds as they were.
    Result<> replace_map(world::Map map, Context& ctx);
};

}  // namespace corvalith::game
