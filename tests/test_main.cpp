// Test entry point: headless defaults unless the caller chose otherwise, so the test binaries run
// the same by hand as under ctest.
#include <gtest/gtest.h>

#include "support/scoped_env.hpp"

int main(int argc, char** argv) {
    using corvalith::testing::Overwrite;
    using corvalith::testing::set_env;
    set_env("CORVALITH_SPEECH", "none", Overwrite::No);
    set_env("ALSOFT_DRIVERS", "null", Overwrite::No);
    set_env("CORVALITH_NO_DIALOGS", "1", Overwrite::No);
    set_env("CORVALITH_BINARY_DIR", CORVALITH_TEST_BINARY_DIR, Overwrite::No);
    set_env("CORVALITH_SOURCE_DIR", CORVALITH_TEST_SOURCE_DIR, Overwrite::No);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
