/*
 * A connection becomes usable in steps: connect opens it, come_up arms the next poll to raise the
 * phase to Up, and only then are sent packets recorded. After that, each poll moves at most one
 * injected payload into received_, which take_received hands out once.
 */
#include "support/fake_connection.hpp"

#include <stdexcept>

namespace corvalith::testing {

Result<> FakeConnection::connect(const ServerAddress& server) {
    connects.push_back(server);
    // Closing first means a reconnect counts a close and drops the phase and any payload not yet
    // taken.
    close();
    if (refuse_connect) return fail("enet failure, returned '-1'");
    open_ = true;
    return ok();
}

void FakeConnection::close() {
    if (open_) ++closes;
    open_ = false;
    coming_up_ = false;
    phase_ = net::NetPhase::Down;
    received_.reset();
}

Result<> FakeConnection::send(const net::Packet& packet) {
    // Like the real one, nothing leaves before the transport is up.
    if (open_ && phase_ != net::NetPhase::Down) sent.push_back(packet);
    return ok();
}

void FakeConnection::poll() {
    ++polls;
    // A payload not taken before the next poll is lost, as with a single receive slot.
    received_.reset();
    if (!open_) return;
    // The poll that completes come_up delivers nothing; the first payload waits for the following
    // poll.
    if (coming_up_) {
        coming_up_ = false;
        phase_ = net::NetPhase::Up;
        return;
    }
    if (inbox_.empty()) return;
    received_ = std::move(inbox_.front());
    inbox_.pop_front();
}

std::optional<std::vector<std::uint8_t>> FakeConnection::take_received() {
    return std::exchange(received_, std::nullopt);
}

void FakeConnection::inject(const net::Packet& packet) {
    auto bytes = net::encode(packet);
    if (!bytes) throw std::runtime_error(bytes.error().message());
    inject_bytes(std::move(*bytes));
}

void FakeConnection::inject_bytes(std::vector<std::uint8_t> payload) {
    inbox_.push_back(std::move(payload));
}

}  // namespace corvalith::testing
