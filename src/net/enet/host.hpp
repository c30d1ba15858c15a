// An owned ENet host. Destroying it destroys its peers too (ENet keeps them inside the host) and
// sends nothing: no disconnect handshake. Use a host from one thread only.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <memory>

#include "core/result.hpp"

namespace corvalith::net::enet {

struct HostDeleter {
    void operator()(ENetHost* host) const noexcept { enet_host_destroy(host); }
};

using HostPtr = std::unique_ptr<ENetHost, HostDeleter>;

// A host without a bound address, for one outgoing connection: 10 peers, channel limit 0 (ENet's
// maximum), unlimited bandwidth. Fails with code 0 when ENet cannot create it.
Result<HostPtr> create_client_host();

// A host bound to `address` (port 0 picks a free port; the host's address then holds it).
Result<HostPtr> create_bound_host(const ENetAddress& address, std::size_t peers);

}  // namespace corvalith::net::enet
