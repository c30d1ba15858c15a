/*
 * Creates the ENet runtime once, on the first call, as a function-local static and returns it by
 * value; a failed creation records a test failure and aborts.
 */
#include "support/enet_runtime.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace corvalith::testing {

net::EnetRuntime shared_enet_runtime() {
    static net::EnetRuntime runtime = [] {
        auto created = net::EnetRuntime::create();
        if (!created) {
            ADD_FAILURE() << created.error().message();
            std::abort();
        }
        return *created;
    }();
    return runtime;
}

}  // namespace corvalith::testing
