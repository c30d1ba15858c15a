// End-to-end tests drive the real window: without a display each would wait for a program that
// cannot start. Say so at once instead.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class NeedsDisplay : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_FAIL() << "needs a display: run ./dev.sh test, which starts Xvfb";
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new NeedsDisplay);

}  // namespace
