// How each movement event sounds and what it tells the server: the sound paths, the fields of the
// `Move` and `Play` messages, and the zone announcements. Pure data; the game layer performs them
// in the order speech, sound, message (and sends only while connected).
//
// Local sounds are non-positional and non-looping, released at once, except the beacon, which plays
// at the event's cell. The server's `Play` names a sound without the leading "sounds/".
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "world/event.hpp"

namespace corvalith::world {

// A `Move` to send; absent fields stay absent, `who` and `map` are sent empty.
struct MoveFields {
    std::optional<std::uint64_t> direction = std::nullopt;
    std::optional<std::int64_t> x = std::nullopt;
    std::optional<std::int64_t> y = std::nullopt;
    std::optional<bool> silent = std::nullopt;

    friend bool operator==(const MoveFields&, const MoveFields&) = default;
};

// A `Play` to send: `sound`, `x`, `y` and `map` (empty except for a wall bump); `who` empty and the
// other optional fields absent.
struct PlayFields {
    std::string sound = {};
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::string map = {};

    friend bool operator==(const PlayFields&, const PlayFields&) = default;
};

enum class Placement { Plain, AtEventCell };

struct Effect {
    std::string speech = {};  // spoken with interruption; empty for none
    std::string sound = {};   // the local sound's path; empty for none
    Placement placement = Placement::Plain;
    std::optional<MoveFields> move = std::nullopt;
    std::optional<PlayFields> play = std::nullopt;

    friend bool operator==(const Effect&, const Effect&) = default;
};

// The step sounds of a tile are numbered 1 to 5.
inline constexpr int kStepVariants = 5;

// Uniform in 1..5, both included.
int draw_step_variant(std::mt19937_64& rng);

// The effect of one event; `step_variant` (1..5) picks the footstep of a Stepped event.
Effect effect_of(const Event& event, int step_variant);
// The same, drawing the footstep only for a Stepped event.
Effect effect_of(const Event& event, std::mt19937_64& rng);

}  // namespace corvalith::world
