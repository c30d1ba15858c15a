/*
 * Builds a player whose four timers all read the given clock and start at construction. walk_due
 * gates walking on step_interval, and settle puts the movement machine back on the ground at
 * walking pace.
 */
#include "world/player_state.hpp"

#include <utility>

namespace corvalith::world {

PlayerState::PlayerState(const Clock& clock, std::string player_name, Privileges privileges)
    : name(std::move(player_name)),
      walk_timer(clock),
      jump_timer(clock),
      tick_timer(clock),
      beacon_timer(clock),
      admin(privileges.admin),
      dev(privileges.dev) {}

// The pace follows step_interval, so steps come faster while jump switches it to the air pace.
bool PlayerState::walk_due() const {
    return walk_timer.elapsed_ms() >= step_interval;
}

void PlayerState::settle() {
    movement_state = MovementState::Standing;
    step_interval = kWalkStepInterval;
    air_ticks = 0;
}

}  // namespace corvalith::world
