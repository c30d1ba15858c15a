// What movement and presence report. The rules record what happened, in order; the game layer
// turns each event into its speech, sound and message (effects.hpp gives the exact texts, paths and
// message fields), and the local server can run the same rules and read the same events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvalith::world {

enum class EventKind : std::uint8_t {
    Turned,         // the player now faces `direction`
    Stepped,        // walked or climbed onto tile `name`; (x, y) is the new cell
    BumpedWall,     // a step into wall tile `name` was refused; (x, y) is the unchanged cell and
                    // `map` the local map's name
    Jumped,         // a jump started at (x, y)
    Fell,           // a fall started at (x, y)
    Landed,         // landed on tile `name` after at most 9 air ticks
    LandedHard,     // landed on tile `name` after 10 or more air ticks
    LandedOnWall,   // came down into wall tile `name` (heard locally only)
    HeadBumped,     // a rise was stopped by wall tile `name` above (heard locally only)
    MovedSilently,  // moved to (x, y) in the air, or ended a jump or fall there
    BeaconDue,      // this (other) player's beacon sounds at (x, y), which fit in 32 bits
    ZoneEntered,    // the local player walked into zone `name`
    ZoneLeft,       // the local player left the last announced zone for a cell outside every zone
};

struct Event {
    EventKind kind;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint64_t direction = 0;  // Turned
    std::string name;             // the tile or zone concerned
    std::string map;              // BumpedWall

    friend bool operator==(const Event&, const Event&) = default;
};

// The events of one or more calls, in the order they happened. Callers clear and reuse it.
using Events = std::vector<Event>;

}  // namespace corvalith::world
