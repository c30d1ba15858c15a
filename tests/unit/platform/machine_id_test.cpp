/*
 * Tests read_machine_id and development_run. read_machine_id tries the given files in order, skips
 * missing and empty ones, and returns the first content with its line end removed, failing when no
 * file has any. development_run is true whenever CORVALITH_DEV is set.
 */
#include "platform/machine_id.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace corvalith {
namespace {

TEST(MachineId, TheFirstFileWithAnIdentifierWithoutItsLineEnd) {
    testing::TempDir dir;
    const auto empty = dir.path() / "empty";
    const auto first = dir.path() / "first";
    const auto second = dir.path() / "second";
    std::ofstream(empty) << "";
    std::ofstream(first) << "4f1c0c4b5e2d4a6f8b9c0d1e2f3a4b5c\n";
    std::ofstream(second) << "ffffffffffffffffffffffffffffffff\r\n";
    const auto missing = dir.path() / "missing";

    EXPECT_EQ(platform::read_machine_id({first, second}), "4f1c0c4b5e2d4a6f8b9c0d1e2f3a4b5c");
    // A missing and an empty file are passed over, and the \r\n ending is removed whole.
    EXPECT_EQ(platform::read_machine_id({missing, empty, second}),
              "ffffffffffffffffffffffffffffffff");
    auto none = platform::read_machine_id({missing, empty});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "Could not read the machine identifier");
}

TEST(MachineId, DevelopmentRunIsThePresenceOfTheVariable) {
    testing::ScopedEnv env;
    env.unset("CORVALITH_DEV");
    EXPECT_FALSE(platform::development_run());
    // Any value counts, even an empty one or "0".
    env.set("CORVALITH_DEV", "");
    EXPECT_TRUE(platform::development_run());
    env.set("CORVALITH_DEV", "0");
    EXPECT_TRUE(platform::development_run());
}

}  // namespace
}  // namespace corvalith
