// Walking, climbing, jumping, falling and landing of the local player.
#include <limits>

#include "world/player_state.hpp"

namespace corvalith::world {

namespace {

// Neighbouring rows without overflow. Only server data can put a player at the ends of the range;
// there the player simply does not move further.
std::int64_t row_above(std::int64_t y) {
    return y == std::numeric_limits<std::int64_t>::max() ? y : y + 1;
}
std::int64_t row_below(std::int64_t y) {
    return y == std::numeric_limits<std::int64_t>::min() ? y : y - 1;
}

// A left or down step may start from any value except 0, the floor, and the lowest int64, which
// has no neighbour below; for example, x = -3 may still step to -4.
bool can_leave(std::int64_t v) {
    return v != 0 && v != std::numeric_limits<std::int64_t>::min();
}

// Builds an event at a cell with an optional tile or other name; the fourth field stays 0, and
// only Turned fills it, with the facing.
Event at(EventKind kind, std::int64_t x, std::int64_t y, std::string_view name = {}) {
    return Event{kind, x, y, 0, std::string(name), {}};
}

}  // namespace

void PlayerState::walk(const HeldKeys& keys, Events& events) {
    // With Alt held, every step is skipped, the climbs included.
    if (keys.alt) return;
    if (keys.left) {
        walk_timer.restart();
        step(Direction::Left, events);
    } else if (keys.right) {
        walk_timer.restart();
        step(Direction::Right, events);
    }
    // This is read after the sideways step, so a climb looks above or below the new x; when both
    // side keys are held, Left wins.
    const bool standing = movement_state == MovementState::Standing;
    if (standing && keys.up && map.tile_at(x, row_above(y))) {
        walk_timer.restart();
        step(Direction::Up, events);
    }
    // y > 0 guards y - 1 and stops climbing down from the floor row.
    if (standing && keys.down && y > 0 && map.tile_at(x, y - 1)) {
        walk_timer.restart();
        step(Direction::Down, events);
    }
}

void PlayerState::step(Direction to, Events& events) {
    const auto facing = static_cast<std::uint64_t>(to);
    // A turn is reported even when the move then fails at a limit or a wall.
    if (direction != facing) {
        direction = facing;
        events.push_back(Event{EventKind::Turned, x, y, facing, {}, {}});
    }
    std::int64_t to_x = x;
    std::int64_t to_y = y;
    switch (to) {
        case Direction::Right:
            if (x >= map.maxx()) return;
            to_x = x + 1;
            break;
        case Direction::Left:
            if (!can_leave(x)) return;
            to_x = x - 1;
            break;
        case Direction::Up:
            // Up has a fixed ceiling rather than the map's height: from 999,999,999 one more row
            // is allowed, from 1,000,000,000 none.
            if (y > kHighestClimbStart) return;
            to_y = y + 1;
            break;
        case Direction::Down:
            if (!can_leave(y)) return;
            to_y = y - 1;
            break;
    }
    const auto tile = map.tile_at(to_x, to_y);
    // A wall keeps the player where they were, because x and y are only written after this check.
    if (tile && is_wall(*tile)) {
        Event bump = at(EventKind::BumpedWall, x, y, *tile);
        bump.map = map.name();
        events.push_back(std::move(bump));
        return;
    }
    x = to_x;
    y = to_y;
    // Moving onto a cell without a tile is still a move, but it reports nothing.
    if (tile) events.push_back(at(EventKind::Stepped, x, y, *tile));
}

void PlayerState::jump(Events& events) {
    // Room is checked before state and cooldown, so a blocked jump never starts the cooldown.
    if (map.tile_at(x, row_above(y))) return;  // no room: walking climbs instead
    if (movement_state != MovementState::Standing || jump_cooldown) return;
    // update_presence clears the cooldown once jump_timer reaches 2400 ms; until a landing
    // restores 180 ms, steps use the shorter air pace.
    jump_cooldown = true;
    jump_timer.restart();
    movement_state = MovementState::Rising;
    step_interval = kAirStepInterval;
    events.push_back(at(EventKind::Jumped, x, y));
}

void PlayerState::update_motion(Events& events) {
    // The interval gate applies in every state, but only the airborne states restart the timer.
    if (tick_timer.elapsed_ms() < tick_interval) return;
    switch (movement_state) {
        case MovementState::Rising: {
            tick_timer.restart();
            ++air_ticks;
            y = row_above(y);
            // With jump_height 5 the rise covers 5 ticks: y goes up once per tick, and the 5th
            // tick switches to Sinking.
            if (air_ticks >= jump_height) {
                air_ticks = 0;
                movement_state = MovementState::Sinking;
            }
            // A wall above stops the rise; other tiles are jumped through.
            if (const auto tile = map.tile_at(x, y); tile && is_wall(*tile)) {
                air_ticks = 0;
                movement_state = MovementState::Sinking;
                // The player is put back below the wall, and HeadBumped is reported at that cell
                // with the wall's name.
                y = row_below(y);
                events.push_back(at(EventKind::HeadBumped, x, y, *tile));
            }
            events.push_back(at(EventKind::MovedSilently, x, y));
            break;
        }
        case MovementState::Sinking: {
            tick_timer.restart();
            ++air_ticks;
            y = row_below(y);
            // The floor at y = 0 holds a sinking player as it holds a falling one; without this a
            // jump over a tileless floor would sink below it and fall for ever.
            const bool ground = y == 0 || map.tile_at(x, y);
            // Sinking lasts at most jump_height ticks; ground found earlier lands at once, and
            // otherwise a fall starts from where the sink ended.
            if (air_ticks < jump_height) {
                if (!ground) break;
                movement_state = MovementState::Standing;
                step_interval = kWalkStepInterval;
                air_ticks = 0;
                land(events);  // after the reset, so never the hard landing
                break;
            }
            // A sink that finds ground on its last tick lands with air_ticks equal to jump_height,
            // so with the defaults (5 against the limit of 9) it never lands hard.
            if (ground) {
                movement_state = MovementState::Standing;
                land(events);
            } else {
                movement_state = MovementState::Falling;
                events.push_back(at(EventKind::Fell, x, y));
            }
            step_interval = kWalkStepInterval;
            air_ticks = 0;
            events.push_back(at(EventKind::MovedSilently, x, y));
            break;
        }
        case MovementState::Standing:
            // The timer is not restarted: the ground is checked on every tick.
            if (y == 0 || map.tile_at(x, y)) break;
            // A standing player on a tileless cell above the floor, for example after stepping
            // sideways onto empty air, starts falling here.
            movement_state = MovementState::Falling;
            events.push_back(at(EventKind::Fell, x, y));
            break;
        case MovementState::Falling:
            tick_timer.restart();
            ++air_ticks;
            y = row_below(y);
            if (y == 0 || map.tile_at(x, y)) {
                // land runs before air_ticks is reset, so the length of the fall decides the
                // landing: 10 or more ticks land hard, 9 or fewer softly.
                land(events);
                air_ticks = 0;
                movement_state = MovementState::Standing;
            }
            events.push_back(at(EventKind::MovedSilently, x, y));
            break;
    }
}

void PlayerState::land(Events& events) {
    const auto tile = map.tile_at(x, y);
    // The floor at y = 0 counts as ground even without a tile, and a landing there reports
    // nothing.
    if (!tile) return;
    // A wall tile gives LandedOnWall whatever the fall length.
    if (is_wall(*tile)) {
        events.push_back(at(EventKind::LandedOnWall, x, y, *tile));
    } else if (air_ticks > kMaxSoftLandingTicks) {
        events.push_back(at(EventKind::LandedHard, x, y, *tile));
    } else {
        events.push_back(at(EventKind::Landed, x, y, *tile));
    }
}

}  // namespace corvalith::world
