// Answers to the command keys, each spoken to the asking player with a Say:
//   F1           who is online, and on which map
//   F2           where the player is: map, zone and cell
//   H            the keys the server answers
//   A            the player's own account
//   Shift+Enter  the teleporters of the player's map and where they lead
//   Ctrl+Slash   the server's status
#pragma once

#include <string>

#include "core/clock.hpp"
#include "server/roster.hpp"
#include "server/world.hpp"

namespace corvalith::server {

std::string who_is_online(const Roster& roster);
std::string where_am_i(const Player& player, const World& world);
std::string help_text();
std::string account_text(const Player& player, Clock::time_point now);
std::string teleporters_text(const Player& player, const World& world);
std::string status_text(const Roster& roster, const World& world, Clock::duration uptime);

// "1 minute", "2 hours 5 minutes", "less than a minute".
std::string spoken_duration(Clock::duration duration);

}  // namespace corvalith::server
