#include "support/enet_runtime.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvalith::testing {

const net::EnetRuntime& shared_enet_runtime() {
    static const net::EnetRuntime runtime = [] {
        auto created = net::EnetRuntime::create();
        if (!created) {
            std::fprintf(stderr, "shared_enet_runtime: %s\n", created.error().message().c_str());
            std::abort();
        }
        return *created;
    }();
    return runtime;
}

}  // namespace corvalith::testing
