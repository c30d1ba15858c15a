/*
 * Wraps an optional NetClient: while none exists, every call does nothing, returns nothing or
 * reports Down, and taken_ limits each poll to one handed-out payload.
 */
#include "shell/net_connection.hpp"

namespace corvalith {

Result<> NetConnection::connect(const ServerAddress& server) {
    // The old client is dropped before the new one connects, so a failed connect leaves none open.
    client_.reset();
    TRY_ASSIGN(net::NetClient client,
               net::NetClient::connect(runtime_, server.host, server.port, server.network_key));
    client_.emplace(std::move(client));
    return ok();
}

Result<> NetConnection::send(const net::Packet& packet) {
    if (!client_) return ok();
    return client_->send(packet);
}

void NetConnection::poll() {
    if (!client_) return;
    client_->poll();
    // Cleared after every poll so the payload this poll kept can be taken exactly once.
    taken_ = false;
}

std::optional<std::vector<std::uint8_t>> NetConnection::take_received() {
    if (!client_ || taken_) return std::nullopt;
    auto received = client_->received();
    if (!received) return std::nullopt;
    taken_ = true;
    return std::vector<std::uint8_t>(received->begin(), received->end());
}

net::NetPhase NetConnection::phase() const {
    return client_ ? client_->phase() : net::NetPhase::Down;
}

void NetConnection::set_phase(net::NetPhase phase) {
    if (client_) client_->set_phase(phase);
}

}  // namespace corvalith
