// A local player on a manual clock, driven tick by tick the way the game screen drives it:
// gravity, presence, then the keys (a fresh Up press jumps, walking when its clock is due).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "world/map.hpp"
#include "world/player_state.hpp"

namespace corvalith::world::testing {

inline Map map_from(std::string_view text) {
    auto map = Map::parse(text, [](const std::string&) { return false; });
    EXPECT_TRUE(map) << (map ? "" : map.error().message());
    return map ? std::move(*map) : Map();
}

inline Event event(EventKind kind, std::int64_t x, std::int64_t y, std::string name = {}) {
    return Event{kind, x, y, 0, std::move(name), {}};
}
inline Event turned(std::uint64_t direction, std::int64_t x, std::int64_t y) {
    return Event{EventKind::Turned, x, y, direction, {}, {}};
}
inline Event bumped(std::string tile, std::int64_t x, std::int64_t y, std::string map) {
    return Event{EventKind::BumpedWall, x, y, 0, std::move(tile), std::move(map)};
}
inline Event moved(std::int64_t x, std::int64_t y) {
    return event(EventKind::MovedSilently, x, y);
}

class WorldTest : public ::testing::Test {
  protected:
    void place(std::string_view map_text, std::int64_t x, std::int64_t y) {
        me.map = map_from(map_text);
        me.x = x;
        me.y = y;
    }

    // One tick, `ms` milliseconds after the previous one.
    void tick(int ms = 1, bool up_pressed = false) {
        clock.advance(std::chrono::milliseconds(ms));
        now_ms += ms;
        const std::size_t before = events.size();
        me.update_motion(events);
        me.update_presence(Presence::Local, Beacons::On, events);
        if (up_pressed) me.jump(events);
        if (me.walk_due()) me.walk(keys, events);
        for (std::size_t i = before; i < events.size(); ++i) times.push_back(now_ms);
    }

    // Ticks every millisecond for `ms` milliseconds.
    void run(int ms) {
        for (int i = 0; i < ms; ++i) tick();
    }

    ManualClock clock;
    PlayerState me{clock, "ann"};
    HeldKeys keys;
    Events events;
    std::vector<std::int64_t> times;  // when each event happened, in ms from the start
    std::int64_t now_ms = 0;
};

}  // namespace corvalith::world::testing
