/*
 * Checks that TRY_ASSIGN and TRY hand a failed Result back to the caller unchanged and let a
 * success continue. It also checks that an Error built with a cause joins the two messages with a
 * colon and a space.
 */
#include "core/result.hpp"

#include <gtest/gtest.h>

namespace corvalith {
namespace {

Result<int> parse_positive(int value) {
    if (value <= 0) return fail("not positive");
    return value;
}

Result<int> doubled(int value) {
    TRY_ASSIGN(int v, parse_positive(value));
    return v * 2;
}

Result<> check(int value) {
    TRY(parse_positive(value));
    return ok();
}

TEST(Result, TryPassesErrorsUpAndValuesThrough) {
    EXPECT_EQ(*doubled(4), 8);
    EXPECT_EQ(doubled(-1).error().message(), "not positive");
    EXPECT_TRUE(check(1));
    EXPECT_EQ(check(0).error().message(), "not positive");
    EXPECT_EQ(Error("Could not create window", Error("no display")).message(),
              "Could not create window: no display");
}

}  // namespace
}  // namespace corvalith
