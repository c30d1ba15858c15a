// Log lines for input the server drops. A peer that sends rubbish on purpose could otherwise fill
// the log: each peer gets at most one line a second, and the next line counts what was left out.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "core/clock.hpp"
#include "server/outbox.hpp"

namespace corvalith::server {

class DropLog {
  public:
    explicit DropLog(const Clock& clock) : clock_(clock) {}

    // "Dropped a message from peer 7: <reason>" (with " (and 12 more since the last line)").
    void drop(PeerId peer, std::string_view reason);
    void forget(PeerId peer) { peers_.erase(peer); }

  private:
    struct Entry {
        Clock::time_point last_line;
        std::uint64_t unlogged = 0;
    };
    const Clock& clock_;
    std::unordered_map<PeerId, Entry> peers_;
};

}  // namespace corvalith::server
