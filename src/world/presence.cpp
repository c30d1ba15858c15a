// The per-tick presence of a player: jump cooldown, zone announcements and beacons.
#include <limits>

#include "core/log.hpp"
#include "world/player_state.hpp"

namespace corvalith::world {

namespace {

bool fits_32_bits(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

void PlayerState::update_presence(Presence presence, Beacons beacons, Events& events) {
    if (jump_cooldown && jump_timer.elapsed_ms() >= kJumpCooldownMs) {
        jump_timer.restart();
        jump_cooldown = false;
    }
    if (presence == Presence::Local) {
        // Only changes are announced: a new zone by name, leaving every zone once.
        const auto zone = map.zone_at(x, y);
        if (zone && *zone != zone_name) {
            zone_name = *zone;
            events.push_back(Event{EventKind::ZoneEntered, x, y, 0, zone_name, {}});
        } else if (!zone && !zone_name.empty()) {
            zone_name.clear();
            events.push_back(Event{EventKind::ZoneLeft, x, y, 0, {}, {}});
        }
    }
    if (beacons == Beacons::Off || presence == Presence::Local) return;
    if (beacon_timer.elapsed_ms() < kBeaconIntervalMs) return;
    beacon_timer.restart();
    // Positional sounds take 32-bit coordinates; a cell beyond them can only come from malformed
    // server data, which must not end the game.
    if (!fits_32_bits(x) || !fits_32_bits(y)) {
        log::get("game")->warn("Skipped the beacon of {} at {}, {}: beyond the sound plane", name,
                               x, y);
        return;
    }
    events.push_back(Event{EventKind::BeaconDue, x, y, 0, {}, {}});
}

}  // namespace corvalith::world
