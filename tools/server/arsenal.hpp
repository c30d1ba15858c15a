// The weapons a player can draw and the state of their own: which one is drawn, the rounds left
// in each, the trigger of an automatic weapon and a reload under way.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/clock.hpp"

namespace corvalith::server {

struct WeaponSpec {
    std::string_view id;     // the name in Draw, and the folder of its sounds under weapons/
    std::string_view title;  // as players hear it
    std::int64_t fire_ms;    // shortest time between two shots
    std::int64_t reload_ms;
    bool automatic;  // fires for as long as the trigger is held
    int rounds;      // a full magazine
};

std::span<const WeaponSpec> weapon_table();
const WeaponSpec* find_weapon(std::string_view id);

struct Arsenal {
    const WeaponSpec* drawn = nullptr;
    std::map<std::string_view, int> spent;  // rounds fired since the last reload, per weapon
    bool trigger_held = false;
    std::optional<Clock::time_point> last_shot;
    std::optional<Clock::time_point> reloaded_at;  // set while a reload is under way

    int rounds_left() const;
};

}  // namespace corvalith::server
