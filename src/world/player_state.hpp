// One player: position, facing, movement state machine and timers, map, name and zone. The game
// keeps one for the local player, whom these rules move, and one per other player, whom server
// messages move (only their jump cooldown and beacon timers run here).
//
// Movement is driven by the game tick and the arrow keys and reports events (event.hpp) instead of
// playing sounds or sending messages; every operation appends to the Events it is given.
//
// Timing: walking at most one step per `step_interval` ms (180, or 80 during a jump); a gravity
// tick every 70 ms; a jump rises `jump_height` (5) cells in as many ticks and sinks for up to 5
// ticks before turning into a fall; a new jump 2400 ms after the last at the earliest; another
// player's beacon every 600 ms.
//
// A value type; the clock given at construction must outlive it. Event-loop thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "world/event.hpp"
#include "world/map.hpp"
#include "world/timer.hpp"

namespace corvalith::world {

enum class Direction : std::uint64_t { Right = 0, Left = 1, Up = 2, Down = 3 };

enum class MovementState : std::uint8_t { Rising = 0, Falling = 1, Sinking = 2, Standing = 3 };

// The arrow keys and Alt as held during this tick.
struct HeldKeys {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool alt = false;
};

enum class Presence { Local, Remote };
enum class Beacons { On, Off };  // Off while the settings hold "beacon"

struct Privileges {
    bool admin = false;
    bool dev = false;
};

inline constexpr std::uint64_t kWalkStepInterval = 180;
inline constexpr std::uint64_t kAirStepInterval = 80;
inline constexpr std::uint64_t kGravityTickInterval = 70;
inline constexpr std::uint64_t kJumpHeight = 5;
inline constexpr std::uint64_t kJumpCooldownMs = 2400;
inline constexpr std::uint64_t kBeaconIntervalMs = 600;
inline constexpr std::uint64_t kMaxSoftLandingTicks = 9;  // more air ticks land hard
inline constexpr std::int64_t kHighestClimbStart = 999'999'999;

struct PlayerState {
    // At (0, 0), facing right, standing on an empty map; every timer started now.
    PlayerState(const Clock& clock, std::string player_name, Privileges privileges = {});

    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint64_t direction = 0;  // 0 right, 1 left, 2 up, 3 down (servers may send others)
    std::uint64_t step_interval = kWalkStepInterval;
    std::uint64_t air_ticks = 0;  // gravity ticks of the current jump phase or fall
    std::uint64_t tick_interval = kGravityTickInterval;
    std::uint64_t jump_height = kJumpHeight;
    Map map;  // for other players only the name is used
    std::string name;
    std::string zone_name;  // the zone last announced
    Timer walk_timer;
    Timer jump_timer;
    Timer tick_timer;
    Timer beacon_timer;
    MovementState movement_state = MovementState::Standing;
    bool jump_cooldown = false;  // a jump started less than 2400 ms ago
    bool admin = false;
    bool dev = false;

    // True when a walking step may be taken (`walk_timer` has run `step_interval`); the key
    // handler calls walk only then.
    bool walk_due() const;

    // The walking input of one tick: Left or Right steps sideways (Alt held: nothing, since Alt
    // with the arrows turns); then, standing, Up climbs onto a tile just above and Down climbs
    // down onto a tile just below (not below y = 0), from the cell the sideways step reached.
    void walk(const HeldKeys& keys, Events& events);

    // One attempted step: turns first if needed (Turned), then moves one cell unless a limit
    // forbids it (right only while x < maxx, left not from x = 0, up only while y <= 999,999,999,
    // down not from y = 0). Into a wall tile the step is undone (BumpedWall); onto another tile it
    // is heard (Stepped); onto a cell without a tile it is silent.
    void step(Direction to, Events& events);

    // Starts a jump when there is room above, the player stands and the cooldown has run out.
    void jump(Events& events);

    // The gravity tick: rising, sinking, falling or checking the ground, at most once per
    // `tick_interval`.
    void update_motion(Events& events);

    // The landing on the tile at the player's cell, if any (called by update_motion).
    void land(Events& events);

    // Once per tick for the local player and every other player on the same map: ends the jump
    // cooldown, announces zones (local player), and reports another player's beacon when due.
    // A beacon whose cell does not fit in signed 32 bits (malformed server data) is skipped with a
    // warning.
    void update_presence(Presence presence, Beacons beacons, Events& events);

    // Back on the ground after the server placed the player: Standing, walking pace, no air ticks.
    void settle();

    // "X, Y, on TILE on MAP", with "the air" when no tile covers the cell.
    std::string describe_here() const;

    // Where `target` is as heard by `observer`: "above, " or "Below, ", then "On the right, " or
    // "On the left, ", then the grid distance, " tiles away, At ", and the target's "X, Y".
    static std::string describe_from(const PlayerState& target, const PlayerState& observer);
};

// The text spoken when the local player leaves every zone.
inline constexpr std::string_view kUnchartedArea = "Uncharted area";

}  // namespace corvalith::world
