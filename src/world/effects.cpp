/*
 * Turns each movement event into an Effect: the local sound path, the Move or Play fields to send,
 * and any speech. The overload taking a generator draws a footstep number only for Stepped events
 * and hands it to the overload taking a number, which holds the whole table. The helpers build the
 * paths, so every Play carries the local sound path minus the bank prefix.
 */
#include "world/effects.hpp"

#include <string_view>

#include "world/player_state.hpp"

namespace corvalith::world {

namespace {

constexpr std::string_view kBank = "sounds/";

// The server's name of a sound and the local path: the same but for the "sounds/" prefix.
Effect heard_and_sent(const Event& event, std::string server_path) {
    Effect effect;
    // For "player/jump.mp3" the local path is "sounds/player/jump.mp3", while Play carries the
    // name unchanged and its map stays empty.
    effect.sound = std::string(kBank) + server_path;
    effect.play = PlayFields{std::move(server_path), event.x, event.y, {}};
    return effect;
}

Effect heard_locally(std::string server_path) {
    Effect effect;
    effect.sound = std::string(kBank) + server_path;
    return effect;
}

// For tile "wall_metal" this gives "walls/wall_metal.mp3", relative to the bank.
std::string wall_sound(const std::string& tile) {
    return "walls/" + tile + ".mp3";
}

}  // namespace

int draw_step_variant(std::mt19937_64& rng) {
    // Both ends are included, so with kStepVariants at 5 the result lies in 1..5.
    return std::uniform_int_distribution<int>(1, kStepVariants)(rng);
}

Effect effect_of(const Event& event, std::mt19937_64& rng) {
    // Other events get 1, which they ignore, and leave rng untouched, so only steps consume random
    // numbers.
    return effect_of(event, event.kind == EventKind::Stepped ? draw_step_variant(rng) : 1);
}

Effect effect_of(const Event& event, int step_variant) {
    Effect effect;
    switch (event.kind) {
        case EventKind::Turned:
            effect.move = MoveFields{.direction = event.direction};
            return effect;
        case EventKind::Stepped:
            // Variant 3 on tile "grass2" gives "sounds/steps/grass2/step3.mp3". A step sends Move
            // with the new cell but no Play.
            effect.sound = std::string(kBank) + "steps/" + event.name + "/step" +
                           std::to_string(step_variant) + ".mp3";
            effect.move = MoveFields{.x = event.x, .y = event.y};
            return effect;
        case EventKind::BumpedWall:
            effect = heard_and_sent(event, wall_sound(event.name));
            // In this table, only a wall bump names the map in its Play.
            effect.play->map = event.map;
            return effect;
        case EventKind::Jumped:
            return heard_and_sent(event, "player/jump.mp3");
        case EventKind::Fell:
            return heard_and_sent(event, "player/fall.mp3");
        case EventKind::Landed:
            return heard_and_sent(event, "steps/" + event.name + "/land.mp3");
        case EventKind::LandedHard:
            return heard_and_sent(event, "steps/" + event.name + "/hardland.mp3");
        case EventKind::LandedOnWall:
        case EventKind::HeadBumped:
            // Heard only here: these events produce no Play and no Move.
            return heard_locally(wall_sound(event.name));
        case EventKind::MovedSilently:
            effect.move = MoveFields{.x = event.x, .y = event.y, .silent = true};
            return effect;
        case EventKind::BeaconDue:
            effect = heard_locally("player/beacon.mp3");
            // This is the only effect in the table that plays at the event's cell rather than
            // plain.
            effect.placement = Placement::AtEventCell;
            return effect;
        case EventKind::ZoneEntered:
            effect.speech = event.name;
            return effect;
        case EventKind::ZoneLeft:
            effect.speech = kUnchartedArea;
            return effect;
    }
    // Reached only for a value outside the listed kinds; the effect is then empty.
    return effect;
}

}  // namespace corvalith::world
