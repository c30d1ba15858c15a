// Test entry point: headless defaults unless the caller chose otherwise, so the test binaries run
// the same by hand as under ctest.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("CORVALITH_SPEECH", "none", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("CORVALITH_NO_DIALOGS", "1", 0);
    setenv("CORVALITH_BINARY_DIR", CORVALITH_TEST_BINARY_DIR, 0);
    setenv("CORVALITH_SOURCE_DIR", CORVALITH_TEST_SOURCE_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
