// The ENet runtime for tests: ENet may be initialised once per process, so every test shares one.
#pragma once

#include "net/enet/runtime.hpp"

namespace corvalith::testing {

// The ENet runtime, created once per process and kept.
net::EnetRuntime shared_enet_runtime();

}  // namespace corvalith::testing
