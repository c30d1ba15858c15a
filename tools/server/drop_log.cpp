/*
 * Limits the warning lines for dropped messages to one a second per peer: a drop within a second
 * of that peer's last line is only counted, and the next line written reports the count and resets
 * it. The state per peer lasts until forget removes it.
 */
#include "server/drop_log.hpp"

#include <chrono>

#include "core/log.hpp"

namespace corvalith::server {

void DropLog::drop(PeerId peer, std::string_view reason) {
    const Clock::time_point now = clock_.now();
    // A new peer gets a fresh entry and first is true, so its first drop is always logged whatever
    // last_line holds.
    auto [it, first] = peers_.try_emplace(peer);
    Entry& entry = it->second;
    if (!first && now - entry.last_line < std::chrono::seconds(1)) {
        ++entry.unlogged;
        return;
    }
    auto logger = log::get("server");
    if (entry.unlogged > 0) {
        logger->warn("Dropped a message from peer {}: {} (and {} more since the last line)", peer,
                     reason, entry.unlogged);
    } else {
        logger->warn("Dropped a message from peer {}: {}", peer, reason);
    }
    entry.last_line = now;
    entry.unlogged = 0;
}

}  // namespace corvalith::server
