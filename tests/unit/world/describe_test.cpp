/*
 * Checks PlayerState's position text: describe_here gives the coordinates, the tile underfoot and
 * the map name, and describe_from gives another player's direction, distance and coordinates. The
 * tests use the WorldTest fixture's clock, map placement and its `me` player.
 */
#include <gtest/gtest.h>

#include <limits>

#include "world_fixture.hpp"

namespace corvalith::world {
namespace {

class Describe : public testing::WorldTest {
  protected:
    // Builds a throwaway player at the given cell, used only as an argument to describe_from.
    PlayerState at(std::int64_t x, std::int64_t y) {
        PlayerState player(clock, "p");
        player.x = x;
        player.y = y;
        return player;
    }
};

TEST_F(Describe, Here) {
    place("map main\nzone 0 100 0 10 Field\ntile 0 20 0 0 grass2\ntile 10 10 0 0 stone", 15, 0);
    EXPECT_EQ(me.describe_here(), "15, 0, on grass2 on main");
    me.x = 10;
    // The one-cell stone tile at x = 10 comes after grass2 in the text, so it wins there.
    EXPECT_EQ(me.describe_here(), "10, 0, on stone on main");
    me.y = 3;  // in a zone but in the air: zones play no part
    // No tile covers y = 3, so the text says "the air".
    EXPECT_EQ(me.describe_here(), "10, 3, on the air on main");
    place("tile -5 -3 -2 -2 ice", -4, -2);
    // This map text has no map line, so the name is empty and the text ends with "on ".
    EXPECT_EQ(me.describe_here(), "-4, -2, on ice on ");
}

TEST_F(Describe, From) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The distance is the sum of the x and y differences. For example, 12,5 from 10,3 gives 2 + 2
    // = 4, and -3,-4 from 2,1 gives 5 + 5 = 10. The extreme cases give 2^64 - 1, 2^65 - 2 and
    // 2^64, which are larger than any 64-bit value. Coordinates equal to the viewer's add no
    // direction word.
    const struct {
        std::int64_t tx, ty, ox, oy;
        std::string text;
    } cases[] = {
        {12, 5, 10, 3, "above, On the right, 4 tiles away, At 12, 5"},
        {3, 0, 9, 0, "On the left, 6 tiles away, At 3, 0"},
        {10, 3, 10, 3, "0 tiles away, At 10, 3"},
        {10, 0, 10, 3, "Below, 3 tiles away, At 10, 0"},
        {4, 0, 7, 2, "Below, On the left, 5 tiles away, At 4, 0"},
        {-3, -4, 2, 1, "Below, On the left, 10 tiles away, At -3, -4"},
        {kMax, 0, kMin, 0,
         "On the right, 18446744073709551615 tiles away, At 9223372036854775807, 0"},
        {kMax, kMax, kMin, kMin,
         "above, On the right, 36893488147419103230 tiles away, At 9223372036854775807, "
         "9223372036854775807"},
        {kMin, kMax, kMax, kMax - 1,
         "above, On the left, 18446744073709551616 tiles away, At -9223372036854775808, "
         "9223372036854775807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerState::describe_from(at(c.tx, c.ty), at(c.ox, c.oy)), c.text);
    }
}

}  // namespace
}  // namespace corvalith::world
