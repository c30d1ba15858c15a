/*
 * Refills the bucket lazily on each take: elapsed seconds times rate, capped at burst. It then
 * spends one whole token if there is one.
 */
#include "server/rate_limit.hpp"

#include <algorithm>
#include <chrono>

namespace corvalith::server {

bool TokenBucket::take(Clock::time_point now) {
    if (now > last_) {
        const double seconds = std::chrono::duration<double>(now - last_).count();
        tokens_ = std::min(burst_, tokens_ + seconds * rate_);
        last_ = now;
    }
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

}  // namespace corvalith::server
