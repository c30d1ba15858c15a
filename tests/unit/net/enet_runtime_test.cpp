/*
 * Tests EnetRuntime, the handle through which ENet is initialised once per process. Creating one
 * while another is alive fails. Copies share it, so ENet stays initialised until the last copy
 * goes. After that the status is Deinitialised for good, and create fails again.
 */
#include "support/enet_runtime.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "net/enet/runtime.hpp"

namespace corvalith::net {
namespace {

TEST(EnetRuntime, SecondCreationWhileOneExistsFails) {
    // Makes sure the test process's shared runtime exists before the second create.
    testing::shared_enet_runtime();
    auto second = EnetRuntime::create();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message(), "ENet has already been initialized before");
    EXPECT_EQ(EnetRuntime::status(), EnetRuntime::Status::Initialised);
}

// The status of a process only moves forward, so this runs in a fresh process of its own.
void create_release_create() {
    std::optional<EnetRuntime> first;
    // Exit codes 2 to 5 tell which step failed, and 0 with the printed message is success.
    if (auto created = EnetRuntime::create())
        first = *created;
    else
        std::exit(2);
    std::optional<EnetRuntime> copy = first;
    first.reset();
    if (EnetRuntime::status() != EnetRuntime::Status::Initialised) std::exit(3);
    copy.reset();
    if (EnetRuntime::status() != EnetRuntime::Status::Deinitialised) std::exit(4);
    auto again = EnetRuntime::create();
    if (again) std::exit(5);
    std::fprintf(stderr, "%s\n", again.error().message().c_str());
    std::exit(0);
}

TEST(EnetRuntimeDeathTest, CreationAfterTheLastReleaseFails) {
    // The threadsafe style runs the child in a fresh process, so the status starts from its
    // initial value.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(create_release_create(), ::testing::ExitedWithCode(0),
                "^ENet has already been deinitialized before\n$");
}

}  // namespace
}  // namespace corvalith::net
