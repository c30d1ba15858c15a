// Teleport: a player standing on a teleporter asks to go where it leads. The server checks that
// the map exists and that a teleporter under the player leads there, to a cell it allows; then
// the player gets the new map (ParseMap) and their place on it (MoveClient), and everyone else
// learns where they went. Anything else is refused with an Error.
#pragma once

#include "net/codec.hpp"
#include "server/outbox.hpp"
#include "server/roster.hpp"
#include "server/world.hpp"

namespace corvalith::server {

inline constexpr const char* kTeleportSound = "player/teleport.mp3";

void teleport(Player& player, const network::packets::Teleport& request, const World& world,
              const Roster& roster, Outbox& out);

// Puts the player on `map` at `cell` and tells them and everyone else.
void place_player(Player& player, const MapInfo& map, Cell cell, const Roster& roster, Outbox& out);

}  // namespace corvalith::server
