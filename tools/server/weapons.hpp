// What the weapon messages do: Draw and Cycle put a weapon in hand (WeaponData for the client's
// trigger, a notice with the draw sound); Fire shoots, positionally on the shooter's map, at the
// weapon's rate and for as long as the trigger of an automatic weapon is held (StopFire lets go);
// R reloads. A shot is one Play to everyone on the map, with self_play so that the shooter's own
// client plays it too.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/clock.hpp"
#include "server/outbox.hpp"
#include "server/roster.hpp"

namespace corvalith::server {

inline constexpr const char* kEmptySound = "weapons/empty.mp3";

void draw_weapon(Player& player, std::string_view weapon, const Roster& roster, Outbox& out);
// Direction 1 draws the next weapon of the table, 0 the previous one.
void cycle_weapon(Player& player, std::uint32_t direction, const Roster& roster, Outbox& out);
void pull_trigger(Player& player, const Roster& roster, Clock::time_point now, Outbox& out);
void release_trigger(Player& player);
void reload_weapon(Player& player, const Roster& roster, Clock::time_point now, Outbox& out);

// Automatic fire and finished reloads; run on every server tick.
void weapons_tick(Player& player, const Roster& roster, Clock::time_point now, Outbox& out);

}  // namespace corvalith::server
