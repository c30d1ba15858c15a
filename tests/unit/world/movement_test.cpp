// Movement rules, read from the events they report; effects_test.cpp checks what each event sounds
// like and sends.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "world/effects.hpp"
#include "world_fixture.hpp"

namespace corvalith::world {
namespace {

using testing::bumped;
using testing::event;
using testing::moved;
using testing::turned;
using testing::WorldTest;

constexpr auto kStepped = EventKind::Stepped;

// Adds nothing to WorldTest. The tests use its place, keys, tick, run, me, events and times
// members, where times holds the millisecond at which each entry of events was reported.
class Movement : public WorldTest {};

TEST_F(Movement, RightHeldOverGrassStepsEvery180Milliseconds) {
    place("map main\nmaxx 100\ntile 0 100 0 0 grass", 0, 0);
    keys.right = true;
    run(1000);
    EXPECT_EQ(events, (Events{event(kStepped, 1, 0, "grass"), event(kStepped, 2, 0, "grass"),
                              event(kStepped, 3, 0, "grass"), event(kStepped, 4, 0, "grass"),
                              event(kStepped, 5, 0, "grass")}));
    // Steps fall on multiples of the 180 ms step interval, so 1000 ms of holding gives five of
    // them; a sixth would need 1080 ms.
    EXPECT_EQ(times, (std::vector<std::int64_t>{180, 360, 540, 720, 900}));

    // A fixed seed keeps the sound picks repeatable. 200 passes over the five events make 1000
    // draws, which is enough to expect every one of the five grass step files.
    std::mt19937_64 rng(3);
    std::set<std::string> sounds;
    for (int i = 0; i < 200; ++i) {
        for (const Event& e : events) {
            const Effect effect = effect_of(e, rng);
            sounds.insert(effect.sound);
            // Each step's effect moves the player to the event's cell with no direction change and
            // without being silent, and it has no separate play.
            ASSERT_TRUE(effect.move);
            EXPECT_EQ(effect.move->x, e.x);
            EXPECT_EQ(effect.move->y, 0);
            EXPECT_FALSE(effect.move->direction);
            EXPECT_FALSE(effect.move->silent);
            EXPECT_FALSE(effect.play);
        }
    }
    EXPECT_EQ(sounds,
              (std::set<std::string>{"sounds/steps/grass/step1.mp3", "sounds/steps/grass/step2.mp3",
                                     "sounds/steps/grass/step3.mp3", "sounds/steps/grass/step4.mp3",
                                     "sounds/steps/grass/step5.mp3"}));
}

TEST_F(Movement, ATurnComesBeforeTheStep) {
    place("map main\nmaxx 100\ntile 0 100 0 0 grass", 5, 0);
    keys.left = true;
    run(180);
    // Facing starts at 0, which is right. Pressing left first reports a turn to 1 at the old cell,
    // and then the step.
    EXPECT_EQ(events, (Events{turned(1, 5, 0), event(kStepped, 4, 0, "grass")}));
    EXPECT_EQ(me.direction, 1u);
    run(180);
    EXPECT_EQ(events.back(), event(kStepped, 3, 0, "grass"));  // no second turn
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(Movement, WithoutTilesThePlayerWalksSilently) {
    place("maxx 100", 0, 0);
    keys.right = true;
    run(1000);
    EXPECT_TRUE(events.empty());
    // Five steps still carry the player from 0 to 5. Where there is no tile, nothing at all is
    // reported.
    EXPECT_EQ(me.x, 5);
}

TEST_F(Movement, AltHeldDoesNotWalk) {
    place("maxx 100\ntile 0 100 0 0 grass", 5, 0);
    keys.right = true;
    keys.alt = true;
    run(1000);
    EXPECT_TRUE(events.empty());
    // With alt held together with right, x stays put for 1000 ms, in which five steps would
    // otherwise be taken.
    EXPECT_EQ(me.x, 5);
}

TEST_F(Movement, WallsStopStepsInAllFourDirections) {
    const struct {
        const char* name;
        std::string map;
        std::int64_t x, y;
        // Direction numbers as the code uses them: 0 right, 1 left, 2 up, 3 down. Each case faces
        // the way it presses, so no turn is reported.
        std::uint64_t facing;
        HeldKeys keys;
        // The bump names the blocking tile, the player's own unchanged cell and the map name given
        // on the map line.
        Event bump;
    } cases[] = {
        {"right",
         "map main\nmaxx 10\ntile 0 10 0 0 grass\ntile 6 6 0 0 wall_metal",
         5,
         0,
         0,
         {.right = true},
         bumped("wall_metal", 5, 0, "main")},
        {"left",
         "map main\nmaxx 10\ntile 0 10 0 0 grass\ntile 4 4 0 0 wall_metal",
         5,
         0,
         1,
         {.left = true},
         bumped("wall_metal", 5, 0, "main")},
        {"up",
         "map cave\nmaxx 10\ntile 0 10 0 0 grass\ntile 5 5 1 1 brick_wall",
         5,
         0,
         2,
         {.up = true},
         bumped("brick_wall", 5, 0, "cave")},
        {"down",
         "map main\nmaxx 10\ntile 5 5 0 0 wallwood\ntile 5 5 1 1 ladder",
         5,
         1,
         3,
         {.down = true},
         bumped("wallwood", 5, 1, "main")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Events accumulate across cases, so each case starts from an empty list. place then loads
        // that case's map and position.
        events.clear();
        place(c.map, c.x, c.y);
        me.direction = c.facing;
        keys = c.keys;
        // A single tick once 180 ms have passed, when the first step falls due. The wall must turn
        // that step into a bump and leave x and y as they were.
        tick(180);
        EXPECT_EQ(events, Events{c.bump});
        EXPECT_EQ(me.x, c.x);
        EXPECT_EQ(me.y, c.y);
    }
}

TEST_F(Movement, ABumpAfterATurnTurnsFirst) {
    place("map main\nmaxx 10\ntile 0 10 0 0 grass\ntile 4 4 0 0 wall_metal", 5, 0);
    keys.left = true;
    tick(180);
    // Facing right and pressing left toward the wall at x 4: the turn is still reported, then the
    // bump, and no step is taken.
    EXPECT_EQ(events, (Events{turned(1, 5, 0), bumped("wall_metal", 5, 0, "main")}));
}

TEST_F(Movement, Limits) {
    place("maxx 10\ntile 0 10 0 0 grass", 10, 0);
    // step is called directly, without the key timing. At x 10 with maxx 10 a right step does
    // nothing, and because the player already faces right there is no turn either.
    me.step(Direction::Right, events);
    EXPECT_EQ(me.x, 10);
    EXPECT_TRUE(events.empty());

    me.x = 0;
    me.direction = 1;
    // x 0 is the left limit. The step is refused, and since the player already faces left, nothing
    // is reported.
    me.step(Direction::Left, events);
    EXPECT_EQ(me.x, 0);
    EXPECT_TRUE(events.empty());

    me.direction = 0;  // the turn happens even where the step cannot
    me.step(Direction::Left, events);
    EXPECT_EQ(events, Events{turned(1, 0, 0)});

    events.clear();
    // y 0 is the floor. Facing down, a down step reports nothing and leaves y at 0.
    me.direction = 3;
    me.step(Direction::Down, events);
    EXPECT_EQ(me.y, 0);
    EXPECT_TRUE(events.empty());

    // The ladder reaches y 1000000010, yet y stops at 1000000000. The first up step arrives there
    // and reports it; the second is refused without an event.
    me.map = testing::map_from("tile 0 0 999999990 1000000010 ladder");
    me.direction = 2;
    me.y = 999'999'999;
    me.step(Direction::Up, events);
    EXPECT_EQ(me.y, 1'000'000'000);
    me.step(Direction::Up, events);
    EXPECT_EQ(me.y, 1'000'000'000);
    EXPECT_EQ(events, Events{event(kStepped, 0, 1'000'000'000, "ladder")});
}

TEST_F(Movement, BeyondMaxxRightDoesNothing) {
    place("maxx 10", 12, 0);  // the server may place a player past the bound
    me.step(Direction::Right, events);
    // x is left past the bound rather than being pulled back to 10.
    EXPECT_EQ(me.x, 12);
}

TEST_F(Movement, ClimbingNeedsATileAndStanding) {
    place("map main\nmaxx 100\ntile 0 100 0 0 concrete2\ntile 20 30 0 15 grass2", 25, 0);
    keys.up = true;
    tick(180);
    // The grass2 column covers x 20 to 30 and y 0 to 15 over the concrete2 floor. Standing at x
    // 25, the first up press turns to 2 and climbs to y 1, and the step names the tile of the cell
    // it reached.
    EXPECT_EQ(events, (Events{turned(2, 25, 0), event(kStepped, 25, 1, "grass2")}));
    // 179 more milliseconds end at 359 ms, one short of the next climb at 360.
    run(179);
    EXPECT_EQ(events.size(), 2u);
    tick();
    // The following tick brings the second climb, to y 2.
    EXPECT_EQ(events.back(), event(kStepped, 25, 2, "grass2"));

    events.clear();
    keys = {.down = true};
    tick(180);
    // Down turns to 3 and steps back to y 1, which is still reported with the grass2 tile.
    EXPECT_EQ(events, (Events{turned(3, 25, 2), event(kStepped, 25, 1, "grass2")}));

    // Outside the column there is nothing above to climb onto.
    events.clear();
    place("maxx 100\ntile 0 100 0 0 concrete2\ntile 20 30 0 15 grass2", 10, 0);
    keys = {.up = true};
    tick(180);
    EXPECT_TRUE(events.empty());
    // At x 10 no turn is reported either, and y stays 0.
    EXPECT_EQ(me.y, 0);
}

TEST_F(Movement, SidewaysThenClimbInOneWalk) {
    // The climb looks above the cell the sideways step reached.
    place("maxx 100\ntile 0 100 0 0 grass\ntile 6 6 1 1 vine", 5, 0);
    // Right and up are held together. The sideways step to x 6 comes first, with no turn since the
    // player already faces 0; then come the turn to 2 and the climb onto the vine at 6,1.
    keys = {.right = true, .up = true};
    tick(180);
    EXPECT_EQ(events, (Events{event(kStepped, 6, 0, "grass"), turned(2, 6, 0),
                              event(kStepped, 6, 1, "vine")}));
}

TEST_F(Movement, FallsLandSoftUpToNineCellsAndHardFromTen) {
    const struct {
        std::int64_t height;
        EventKind landing;
    } cases[] = {{9, EventKind::Landed}, {10, EventKind::LandedHard}, {12, EventKind::LandedHard}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        events.clear();
        const std::string h = std::to_string(c.height);
        // The stone ledge spans x 0 to 5 at the test height. settle makes the player stand on it
        // before stepping off to x 6.
        place("maxx 200\ntile 0 200 0 0 grass\ntile 0 5 " + h + " " + h + " stone", 5, c.height);
        me.settle();
        keys = {.right = true};
        tick(180);  // off the ledge: no tile there, so the step is silent
        keys = {};
        // Allows 70 ms per cell plus slack. For height 9 that is 630 + 500 = 1130 ms.
        run(70 * static_cast<int>(c.height) + 500);
        Events expected{event(EventKind::Fell, 6, c.height)};
        // After the Fell event there is one move per cell from height-1 down to 1, then the
        // landing at y 0 and its move. Height 9 gives Fell, eight moves, Landed and moved(6,0).
        for (std::int64_t y = c.height - 1; y >= 1; --y) expected.push_back(moved(6, y));
        expected.push_back(event(c.landing, 6, 0, "grass"));
        expected.push_back(moved(6, 0));
        EXPECT_EQ(events, expected);
        EXPECT_EQ(me.movement_state, MovementState::Standing);
        // air_ticks goes back to 0 on landing.
        EXPECT_EQ(me.air_ticks, 0u);
    }
}

TEST_F(Movement, AFallSinksOneCellPerGravityTick) {
    place("maxx 200\ntile 0 200 0 0 grass\ntile 0 5 3 3 stone", 5, 3);
    keys = {.right = true};
    tick(180);
    keys = {};
    // Worked: Fell at 181 ms, y 2 at 182, y 1 at 252, then the landing and the move to y 0 both at
    // 322.
    run(300);
    // The fall starts on the tick after the step; the gravity clock was not restarted while
    // standing, so the first cell follows at once, then one every 70 ms.
    EXPECT_EQ(times, (std::vector<std::int64_t>{181, 182, 252, 322, 322}));
}

TEST_F(Movement, AFallToTheFloorWithoutATileEndsSilently) {
    place("maxx 100\ntile 0 5 3 3 stone", 5, 3);
    keys = {.right = true};
    tick(180);
    keys = {};
    run(1000);
    // With no tile at the floor, no landing event is reported, only the last move. The state still
    // returns to Standing.
    EXPECT_EQ(events,
              (Events{event(EventKind::Fell, 6, 3), moved(6, 2), moved(6, 1), moved(6, 0)}));
    EXPECT_EQ(me.movement_state, MovementState::Standing);
}

TEST_F(Movement, AJumpOnFlatGround) {
    place("maxx 100\ntile 0 100 0 0 grass", 5, 0);
    // tick(1, true) presses up on a tick at 1 ms, which starts the jump. The step interval drops
    // to 80 ms for walking in the air.
    tick(1, /*up_pressed=*/true);
    EXPECT_EQ(me.step_interval, 80u);
    run(1500);
    EXPECT_EQ(events, (Events{event(EventKind::Jumped, 5, 0), moved(5, 1), moved(5, 2), moved(5, 3),
                              moved(5, 4), moved(5, 5), event(EventKind::Landed, 5, 0, "grass"),
                              moved(5, 0)}));
    // Rising moves come on the 70 ms ticks, up to the jump height of 5 at 350 ms. Sinking back
    // five cells takes five more ticks with no reported moves, so the landing and the move to y 0
    // both come at 350 + 5 × 70 = 700.
    EXPECT_EQ(times, (std::vector<std::int64_t>{1, 70, 140, 210, 280, 350, 700, 700}));
    // Landing restores the 180 ms step interval.
    EXPECT_EQ(me.step_interval, 180u);
    EXPECT_EQ(me.movement_state, MovementState::Standing);
}

TEST_F(Movement, WalkingInTheAirTakesShorterSteps) {
    place("maxx 100\ntile 0 100 0 0 grass", 5, 0);
    tick(1, /*up_pressed=*/true);
    keys = {.right = true};
    run(399);  // steps at 80, 160, 240, 320 and 400 ms (on foot only at 180 and 360)
    EXPECT_EQ(me.x, 10);
    EXPECT_EQ(me.step_interval, 80u);
}

TEST_F(Movement, AJumpOntoAPlatformTwoHigherLandsOnTheThirdSinkingTick) {
    place("maxx 100\ntile 0 100 0 0 grass\ntile 0 100 2 2 stone", 5, 0);
    tick(1, true);
    run(1500);
    EXPECT_EQ(events, (Events{event(EventKind::Jumped, 5, 0), moved(5, 1), moved(5, 2), moved(5, 3),
                              moved(5, 4), moved(5, 5), event(EventKind::Landed, 5, 2, "stone")}));
    // From y 5 down to the stone at y 2 takes three sinking ticks: 350 + 3 × 70 = 560. No move
    // follows the landing here.
    EXPECT_EQ(times.back(), 350 + 3 * 70);
    EXPECT_EQ(me.y, 2);
    EXPECT_EQ(me.movement_state, MovementState::Standing);
}

TEST_F(Movement, AWallAboveBumpsTheHead) {
    place("maxx 100\ntile 0 100 0 0 grass\ntile 0 100 3 3 wall_rock", 5, 0);
    tick(1, true);
    run(1500);
    // The wall at y 3 stops the rise at y 2. The head bump names the wall at 5,2, a move to that
    // same cell follows, and then comes the landing on the grass at y 0.
    EXPECT_EQ(events, (Events{event(EventKind::Jumped, 5, 0), moved(5, 1), moved(5, 2),
                              event(EventKind::HeadBumped, 5, 2, "wall_rock"), moved(5, 2),
                              event(EventKind::Landed, 5, 0, "grass")}));
}

TEST_F(Movement, NoJumpUnderATile) {
    place("maxx 100\ntile 0 100 0 0 grass\ntile 5 5 1 1 vine", 5, 0);
    // A vine directly above, at 5,1, blocks the jump. Nothing is reported and no cooldown starts.
    tick(1, true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(me.movement_state, MovementState::Standing);
    EXPECT_FALSE(me.jump_cooldown);
}

TEST_F(Movement, AJumpOverAFloorWithoutTilesEndsOnTheFloor) {
    place("maxx 100", 5, 0);
    tick(1, true);
    run(3000);
    // Over a floor with no tile, the way back down ends with only a move to y 0 and no landing
    // event.
    EXPECT_EQ(events, (Events{event(EventKind::Jumped, 5, 0), moved(5, 1), moved(5, 2), moved(5, 3),
                              moved(5, 4), moved(5, 5), moved(5, 0)}));
    EXPECT_EQ(me.y, 0);
    EXPECT_EQ(me.movement_state, MovementState::Standing);
}

TEST_F(Movement, AHeadBumpOverAFloorWithoutTilesStopsAtTheFloor) {
    place("maxx 100\ntile 0 100 2 2 wall_rock", 5, 0);
    tick(1, true);
    run(3000);
    EXPECT_EQ(events, (Events{event(EventKind::Jumped, 5, 0), moved(5, 1),
                              event(EventKind::HeadBumped, 5, 1, "wall_rock"), moved(5, 1)}));
    // The rise stops at y 1 under the wall at 2. y ends at 0 even though no move to it is
    // reported.
    EXPECT_EQ(me.y, 0);
    EXPECT_EQ(me.movement_state, MovementState::Standing);
}

TEST_F(Movement, ALandingInsideAWallIsHeardLocally) {
    place("maxx 100\ntile 0 100 0 0 wall_glass\ntile 0 5 2 2 stone", 5, 2);
    keys = {.right = true};
    tick(180);
    keys = {};
    run(1000);
    EXPECT_EQ(events, (Events{event(EventKind::Fell, 6, 2), moved(6, 1),
                              event(EventKind::LandedOnWall, 6, 0, "wall_glass"), moved(6, 0)}));
}

TEST_F(Movement, TheJumpCooldownLasts2400Milliseconds) {
    place("maxx 100\ntile 0 100 0 0 grass", 5, 0);
    tick(1, true);  // jumps at 1 ms
    run(999);
    tick(1, true);  // 1 s later, back on the ground: nothing
    EXPECT_EQ(events.front().kind, EventKind::Jumped);
    // Only the first press jumped; the press 1000 ms later did not.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const Event& e) { return e.kind == EventKind::Jumped; }),
              1);
    // Worked: 1001 + 1398 = 2399 ms on the clock. The jump was at 1 ms, so the next two presses
    // land 2399 and 2400 ms after it.
    run(2400 - 1001 - 1);
    tick(1, true);  // 2399 ms after the jump
    EXPECT_EQ(me.movement_state, MovementState::Standing);
    tick(1, true);  // 2400 ms after it
    EXPECT_EQ(events.back(), event(EventKind::Jumped, 5, 0));
    EXPECT_EQ(me.movement_state, MovementState::Rising);
}

TEST_F(Movement, SettleEndsAJump) {
    place("maxx 100\ntile 0 100 0 0 grass", 5, 0);
    tick(1, true);
    run(100);
    // Calling settle in mid-jump, 100 ms after the jump began, ends it at once.
    me.settle();
    EXPECT_EQ(me.movement_state, MovementState::Standing);
    EXPECT_EQ(me.step_interval, 180u);
    EXPECT_EQ(me.air_ticks, 0u);
}

TEST_F(Movement, ANewPlayer) {
    // A player built from the clock, a name and flags; only admin is set here.
    const PlayerState player(clock, "bob", {.admin = true});
    EXPECT_EQ(player.name, "bob");
    EXPECT_TRUE(player.admin);
    EXPECT_FALSE(player.dev);
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(player.y, 0);
    EXPECT_EQ(player.direction, 0u);
    EXPECT_EQ(player.step_interval, 180u);
    EXPECT_EQ(player.air_ticks, 0u);
    EXPECT_EQ(player.tick_interval, 70u);
    EXPECT_EQ(player.jump_height, 5u);
    EXPECT_EQ(player.movement_state, MovementState::Standing);
    // Standing's underlying value is fixed at 3.
    EXPECT_EQ(static_cast<int>(player.movement_state), 3);
    EXPECT_FALSE(player.jump_cooldown);
    EXPECT_TRUE(player.zone_name.empty());
    // A new player holds an empty map with no tiles and no name.
    EXPECT_TRUE(player.map.tiles().empty());
    EXPECT_EQ(player.map.name(), "");
}

}  // namespace
}  // namespace corvalith::world
