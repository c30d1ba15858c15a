/*
 * Checks update_presence, which takes a player's presence and the beacon setting and appends
 * events to a list. For the local player it reports entering a zone, moving between differently
 * named zones and leaving all zones, and keeps the current name in zone_name. For another player
 * with beacons on, it reports a beacon every 600 ms at that player's cell and skips any cell
 * outside the 32-bit range with a warning. The Zones helper moves the local player and collects
 * one update; the Beacon helper ticks the shared clock one millisecond at a time.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/recorded_log.hpp"
#include "world/effects.hpp"
#include "world_fixture.hpp"

namespace corvalith::world {
namespace {

using testing::event;
using testing::WorldTest;

class Zones : public WorldTest {
  protected:
    // The local player's presence at a cell: the events it reports.
    Events at(std::int64_t x, std::int64_t y) {
        me.x = x;
        me.y = y;
        Events out;
        me.update_presence(Presence::Local, Beacons::On, out);
        return out;
    }
};

TEST_F(Zones, AnnouncementsFollowTheZonesWalkedThrough) {
    // Zone lines give x from, x to, y from, y to and a name that may contain spaces. The two zones
    // overlap on x 15 to 20.
    me.map = testing::map_from("zone 10 20 0 0 The Old Well\nzone 15 30 0 0 Market\n");
    EXPECT_TRUE(at(0, 0).empty()) << "outside every zone from the start: nothing";
    EXPECT_EQ(at(10, 0), Events{event(EventKind::ZoneEntered, 10, 0, "The Old Well")});
    EXPECT_EQ(me.zone_name, "The Old Well");
    EXPECT_TRUE(at(11, 0).empty());
    EXPECT_EQ(at(15, 0), Events{event(EventKind::ZoneEntered, 15, 0, "Market")})
        << "overlapping: the later zone";
    // The player is still inside Market at 25, so nothing is reported.
    EXPECT_TRUE(at(25, 0).empty());
    // At 31 no zone covers the cell, so the zone is left and zone_name is emptied.
    EXPECT_EQ(at(31, 0), Events{event(EventKind::ZoneLeft, 31, 0)});
    EXPECT_EQ(me.zone_name, "");
    EXPECT_TRUE(at(32, 0).empty()) << "Uncharted area is said once";
    // At 14 only The Old Well covers the cell, so it is entered again.
    EXPECT_EQ(at(14, 0), Events{event(EventKind::ZoneEntered, 14, 0, "The Old Well")});
}

TEST_F(Zones, ANewMapOutsideItsZonesLeavesTheOldZone) {
    me.map = testing::map_from("zone 0 10 0 0 Start");
    EXPECT_EQ(at(5, 0).size(), 1u);
    me.map = testing::map_from("zone 100 110 0 0 Far");
    // zone_name survives the map swap, so the first update on the new map reports leaving Start.
    EXPECT_EQ(at(5, 0), Events{event(EventKind::ZoneLeft, 5, 0)});
}

TEST_F(Zones, ZonesWithTheSameNameAreOneArea) {
    me.map = testing::map_from("zone 0 10 0 0 Road\nzone 11 20 0 0 Road");
    EXPECT_EQ(at(10, 0).size(), 1u);
    // Crossing from one Road zone into the other keeps the same name and reports nothing.
    EXPECT_TRUE(at(11, 0).empty());
}

TEST_F(Zones, OtherPlayersAnnounceNothing) {
    me.map = testing::map_from("zone 0 10 0 0 Start");
    Events out;
    me.update_presence(Presence::Remote, Beacons::Off, out);
    EXPECT_TRUE(out.empty());
    // Remote updates neither report zones nor touch zone_name.
    EXPECT_EQ(me.zone_name, "");
}

class Beacon : public WorldTest {
  protected:
    // Ticks every millisecond for `ms` as another player's presence; when each beacon came.
    std::vector<std::int64_t> beacon_times(int ms, Beacons beacons,
                                           Presence presence = Presence::Remote) {
        std::vector<std::int64_t> when;
        for (int i = 0; i < ms; ++i) {
            // The clock and now_ms advance together, so each recorded time matches the clock the
            // player was built with.
            clock.advance(std::chrono::milliseconds(1));
            ++now_ms;
            Events out;
            other.update_presence(presence, beacons, out);
            for (const Event& e : out) {
                EXPECT_EQ(e, event(EventKind::BeaconDue, other.x, other.y));
                when.push_back(now_ms);
            }
        }
        return when;
    }

    // A second player on the fixture clock, named bob as in the warning text.
    PlayerState other{clock, "bob"};
};

TEST_F(Beacon, EverySixHundredMillisecondsAtThePlayersCell) {
    other.x = -40;
    other.y = 7;
    // Multiples of 600 up to 3000 give five beacons, each at the player's own cell even with a
    // negative x.
    EXPECT_EQ(beacon_times(3000, Beacons::On),
              (std::vector<std::int64_t>{600, 1200, 1800, 2400, 3000}));
}

TEST_F(Beacon, NoneWhileBeaconsAreOffNorForTheLocalPlayer) {
    EXPECT_TRUE(beacon_times(3000, Beacons::Off).empty());
    // The second call continues from 3000 ms with beacons on but local presence, and still yields
    // none.
    EXPECT_TRUE(beacon_times(3000, Beacons::On, Presence::Local).empty());
}

TEST_F(Beacon, ACellBeyond32BitsIsSkippedWithAWarning) {
    constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int64_t x, y;
        bool heard;
    } cases[] = {
        {kMax32, kMin32, true},
        {kMax32 + 1, 0, false},
        {0, kMin32 - 1, false},
        {std::numeric_limits<std::int64_t>::min(), 0, false},
        {0, std::numeric_limits<std::int64_t>::max(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Records log output for this case only, so warnings are counted per case.
        corvalith::testing::RecordedLog log;
        other.x = c.x;
        other.y = c.y;
        // 1200 ms holds two beacon times, 600 and 1200. A cell outside the 32-bit range yields a
        // warning at each of them instead.
        EXPECT_EQ(beacon_times(1200, Beacons::On).size(), c.heard ? 2u : 0u);
        std::size_t warnings = 0;
        for (const auto& record : log.records()) {
            if (record.level != spdlog::level::warn) continue;
            ++warnings;
            EXPECT_EQ(record.logger, "corvalith::game");
            EXPECT_EQ(record.text, "Skipped the beacon of bob at " + std::to_string(c.x) + ", " +
                                       std::to_string(c.y) + ": beyond the sound plane");
        }
        EXPECT_EQ(warnings, c.heard ? 0u : 2u) << "the timer still restarts";
    }
}

TEST_F(Beacon, TheJumpCooldownEndsForEveryPlayer) {
    other.jump_cooldown = true;
    other.jump_timer.restart();
    beacon_times(2399, Beacons::Off);
    // Even a remote player with beacons off clears the cooldown, and only once 2400 ms have
    // passed.
    EXPECT_TRUE(other.jump_cooldown);
    beacon_times(1, Beacons::Off);
    EXPECT_FALSE(other.jump_cooldown);
}

}  // namespace
}  // namespace corvalith::world
