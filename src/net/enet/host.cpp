/*
 * Creates owned ENet hosts: the client host with fixed limits and the bound host with the caller's
 * peer count.
 */
#include "net/enet/host.hpp"

#include "net/enet/failure.hpp"

namespace corvalith::net::enet {
namespace {

constexpr std::size_t kClientPeers = 10;
constexpr std::size_t kChannelLimit = 0;
constexpr enet_uint32 kUnlimitedBandwidth = 0;

}  // namespace

Result<HostPtr> create_client_host() {
    HostPtr host(enet_host_create(nullptr, kClientPeers, kChannelLimit, kUnlimitedBandwidth,
                                  kUnlimitedBandwidth));
    // enet_host_create signals failure only by returning null, so the error carries code 0.
    if (!host) return fail(failure(0));
    return host;
}

Result<HostPtr> create_bound_host(const ENetAddress& address, std::size_t peers) {
    HostPtr host(
        enet_host_create(&address, peers, kChannelLimit, kUnlimitedBandwidth, kUnlimitedBandwidth));
    if (!host) return fail(failure(0));
    return host;
}

}  // namespace corvalith::net::enet
