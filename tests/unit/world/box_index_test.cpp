/*
 * Checks that BoxIndex::last_covering gives the same answer as last_covering_by_scan, which is the
 * index of the last box covering a point. The test uses random sets of boxes, including empty
 * boxes, full-width rows and columns, and boxes that reach the ends of the 64-bit range. It also
 * checks Map::tile_at and zone_at against a scan of the parsed map's own tiles and zones, where
 * the last covering entry wins.
 */
#include "world/box_index.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "world/map.hpp"

namespace corvalith::world {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Mostly small boxes in a small area, so that they overlap a lot; some empty, some long rows and
// columns, and a few reaching the ends of the 64-bit range.
Box random_box(std::mt19937_64& rng) {
    std::uniform_int_distribution<std::int64_t> coordinate(-30, 30);
    std::uniform_int_distribution<std::int64_t> size(0, 6);
    // Kinds 0 to 4 each come up about one time in 20. The default branch, a small box at most 7
    // cells wide and tall, covers the other 15 in 20.
    std::uniform_int_distribution<int> kind(0, 19);
    const std::int64_t x = coordinate(rng);
    const std::int64_t y = coordinate(rng);
    switch (kind(rng)) {
        case 0:
            // x2 is below x1 here, so the box covers no point.
            return {x, x - 1 - size(rng), y, y + size(rng)};  // empty
        case 1:
            return {kMin, kMax, y, y};
        case 2:
            return {x, x, kMin, kMax};
        case 3:
            // This box's x range starts at the lowest 64-bit value and its y range ends at the
            // highest.
            return {kMin, x, y, kMax};
        case 4:
            return {-30, 30, y, y + size(rng)};
        default:
            return {x, x + size(rng), y, y + size(rng)};
    }
}

std::vector<std::int64_t> probe_coordinates() {
    // The four values at the very ends of the 64-bit range, plus every integer from -40 to 40,
    // which goes past the -30..36 reach of the small boxes.
    std::vector<std::int64_t> values = {kMin, kMin + 1, kMax - 1, kMax};
    for (std::int64_t v = -40; v <= 40; ++v) values.push_back(v);
    return values;
}

TEST(BoxIndex, GivesTheScansAnswerOnRandomBoxes) {
    const auto probes = probe_coordinates();
    // Counts go from none to 1500, including 7, 8 and 9 next to each other.
    for (const std::size_t count : {0, 1, 2, 7, 8, 9, 33, 200, 1500}) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            // The seed depends on both the count and the round, so each pair gets its own
            // reproducible set of boxes.
            std::mt19937_64 rng(seed * 1000 + count);
            std::vector<Box> boxes;
            for (std::size_t i = 0; i < count; ++i) boxes.push_back(random_box(rng));
            const BoxIndex index(boxes);
            for (const std::int64_t x : probes) {
                for (const std::int64_t y : probes) {
                    ASSERT_EQ(index.last_covering(x, y), last_covering_by_scan(boxes, x, y))
                        << "count " << count << " seed " << seed << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(BoxIndex, IdenticalBoxesGiveTheLastOne) {
    const std::vector<Box> boxes(100, Box{0, 5, 0, 5});
    // All 100 boxes cover (3, 3), and the last index, 99, is returned. Boxes include both ends, so
    // x = 6 is just outside 0..5.
    EXPECT_EQ(BoxIndex(boxes).last_covering(3, 3), 99u);
    EXPECT_EQ(BoxIndex(boxes).last_covering(6, 3), std::nullopt);
}

// The map's lookups go through the index; compare them with a scan of its own sequences.
TEST(BoxIndex, MapLookupsMatchAScanOnRandomMapText) {
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<int> name(0, 5);
    for (int round = 0; round < 20; ++round) {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            const Box b = random_box(rng);
            // Every third line is a zone and the rest are tiles, with names drawn from n0 to n5.
            text += (i % 3 == 0 ? "zone " : "tile ") + std::to_string(b.x1) + " " +
                    std::to_string(b.x2) + " " + std::to_string(b.y1) + " " + std::to_string(b.y2) +
                    " n" + std::to_string(name(rng)) + "\n";
        }
        // The file callback always says no file exists. The text has no ambience lines, so only
        // tiles and zones are affected.
        const auto map = Map::parse(text, [](const std::string&) { return false; });
        ASSERT_TRUE(map);
        for (std::int64_t x = -35; x <= 35; ++x) {
            for (std::int64_t y = -35; y <= 35; ++y) {
                std::optional<std::string_view> tile;
                for (const Tile& t : map->tiles()) {
                    // Overwriting on each match keeps the last covering tile, which matches the
                    // rule that the later line wins.
                    if (t.box.covers(x, y)) tile = t.name;
                }
                std::optional<std::string_view> zone;
                for (const Zone& z : map->zones()) {
                    if (z.box.covers(x, y)) zone = z.name;
                }
                ASSERT_EQ(map->tile_at(x, y), tile) << x << ", " << y;
                ASSERT_EQ(map->zone_at(x, y), zone) << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace corvalith::world
