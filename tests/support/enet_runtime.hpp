// ENet can be initialised only once per process, so every test and benchmark that needs ENet
// shares one EnetRuntime, created on first use and kept until the process ends.
#pragma once

#include "net/enet/runtime.hpp"

namespace corvalith::testing {

// Aborts the program when ENet cannot be initialised (nothing network-related could run).
const net::EnetRuntime& shared_enet_runtime();

}  // namespace corvalith::testing
