/*
 * Initialises ENet at most once per process and de-initialises it once, when the last EnetRuntime
 * copy drops its shared Guard. g_status records which of those steps has happened.
 */
#include "net/enet/runtime.hpp"

#include <enet/enet.h>

#include <atomic>
#include <string>

namespace corvalith::net {
namespace {

std::atomic<EnetRuntime::Status> g_status{EnetRuntime::Status::NotInitialised};

}  // namespace

struct EnetRuntime::Guard {
    Guard() = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
        auto expected = Status::Initialised;
        // Only the first Guard to find Initialised calls enet_deinitialize.
        if (g_status.compare_exchange_strong(expected, Status::Deinitialised)) enet_deinitialize();
    }
};

Result<EnetRuntime> EnetRuntime::create() {
    auto expected = Status::NotInitialised;
    // When the exchange fails, expected holds the current status, and that status picks the error
    // text.
    if (!g_status.compare_exchange_strong(expected, Status::Initialised)) {
        if (expected == Status::Initialised)
            return fail("ENet has already been initialized before");
        return fail("ENet has already been deinitialized before");
    }
    int code = enet_initialize();
    if (code != 0) return fail("enet_initialize failed (with '" + std::to_string(code) + "')");
    return EnetRuntime(std::make_shared<Guard>());
}

EnetRuntime::Status EnetRuntime::status() {
    return g_status.load();
}

}  // namespace corvalith::net
