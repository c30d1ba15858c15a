/*
 * Tests offset_from, which turns listener and sound cells with 64-bit coordinates into a float
 * offset. Small differences must be exact even far from the origin, and differences too large for
 * 64 bits saturate.
 */
#include "audio/placement.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace corvalith::audio {
namespace {

TEST(Placement, NearbySoundsAreExactWhereverTheListenerIs) {
    struct Case {
        const char* name;
        Cell listener;
        Cell at;
        Offset offset;
    };
    // Near 10^9 floats are 64 apart, so converting each coordinate before subtracting would lose
    // these few-cell differences.
    const std::int64_t far = 1'000'000'000;  // the world's y reaches 10^9
    for (const Case& c : {
             Case{"origin", {0, 0}, {3, -2}, {3, -2}},
             Case{"high up", {0, far}, {3, far - 2}, {3, -2}},
             Case{"far right", {far + 1, 7}, {far + 6, 7}, {5, 0}},
             Case{"one cell apart at 2^40",
                  {1LL << 40, 1LL << 40},
                  {(1LL << 40) + 1, 1LL << 40},
                  {1, 0}},
             Case{"negative side", {-far, -far}, {-far - 4, -far + 1}, {-4, 1}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offset_from(c.listener, c.at), c.offset);
    }
}

TEST(Placement, DifferencesBeyondSixtyFourBitsSaturate) {
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    // Both max − min and min − max overflow int64. The expected results are max and −max as
    // floats, that is ±2^63.
    const Offset offset = offset_from({min, max}, {max, min});
    EXPECT_EQ(offset.x, static_cast<float>(max));
    EXPECT_EQ(offset.y, -static_cast<float>(max));
}

}  // namespace
}  // namespace corvalith::audio
