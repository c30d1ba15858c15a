/*
 * Checks effect_of, which turns one world Event into an Effect made of an optional sound path, a
 * PlayFields or MoveFields record, speech text and a placement. Stepped events pick a numbered
 * footstep variant. draw_step_variant must produce only the values 1 to 5, and only Stepped events
 * may take a number from the generator.
 */
#include "world/effects.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "world_fixture.hpp"

namespace corvalith::world {
namespace {

using testing::bumped;
using testing::event;
using testing::turned;

TEST(Effects, EachEventsSoundMessageAndSpeech) {
    const struct {
        Event event;
        Effect effect;
    } cases[] = {
        {turned(1, 4, 0), {.move = MoveFields{.direction = 1}}},
        {event(EventKind::Stepped, 6, 2, "grass"),
         {.sound = "sounds/steps/grass/step3.mp3", .move = MoveFields{.x = 6, .y = 2}}},
        {bumped("wall_metal", 5, 0, "main"),
         {.sound = "sounds/walls/wall_metal.mp3",
          .play = PlayFields{"walls/wall_metal.mp3", 5, 0, "main"}}},
        {event(EventKind::Jumped, 5, 1),
         {.sound = "sounds/player/jump.mp3", .play = PlayFields{"player/jump.mp3", 5, 1, ""}}},
        {event(EventKind::Fell, 6, 9),
         {.sound = "sounds/player/fall.mp3", .play = PlayFields{"player/fall.mp3", 6, 9, ""}}},
        {event(EventKind::Landed, 6, 0, "grass"),
         {.sound = "sounds/steps/grass/land.mp3",
          .play = PlayFields{"steps/grass/land.mp3", 6, 0, ""}}},
        {event(EventKind::LandedHard, 6, 0, "grass"),
         {.sound = "sounds/steps/grass/hardland.mp3",
          .play = PlayFields{"steps/grass/hardland.mp3", 6, 0, ""}}},
        {event(EventKind::LandedOnWall, 6, 0, "wall_glass"),
         {.sound = "sounds/walls/wall_glass.mp3"}},
        {event(EventKind::HeadBumped, 5, 2, "wall_rock"), {.sound = "sounds/walls/wall_rock.mp3"}},
        {event(EventKind::MovedSilently, 5, 3),
         {.move = MoveFields{.x = 5, .y = 3, .silent = true}}},
        {event(EventKind::BeaconDue, -7, 12),
         {.sound = "sounds/player/beacon.mp3", .placement = Placement::AtEventCell}},
        {event(EventKind::ZoneEntered, 1, 1, "The Old Well"), {.speech = "The Old Well"}},
        {event(EventKind::ZoneLeft, 1, 1), {.speech = "Uncharted area"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(effect_of(c.event, 3), c.effect) << static_cast<int>(c.event.kind);
    }
}

TEST(Effects, FootstepsAreDrawnFromOneToFive) {
    std::mt19937_64 rng(11);
    std::set<int> drawn;
    // Seed 11 with 500 draws reaches every value from 1 to 5 and no other.
    for (int i = 0; i < 500; ++i) drawn.insert(draw_step_variant(rng));
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST(Effects, OnlyFootstepsDrawFromTheGenerator) {
    std::mt19937_64 rng(5);
    // The engine state is copied, so an unchanged engine after the Jumped event shows that no
    // number was drawn.
    const std::mt19937_64 before = rng;
    (void)effect_of(event(EventKind::Jumped, 0, 0), rng);
    EXPECT_EQ(rng, before);
    (void)effect_of(event(EventKind::Stepped, 0, 0, "sand"), rng);
    EXPECT_NE(rng, before);
}

}  // namespace
}  // namespace corvalith::world
