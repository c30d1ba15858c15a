/*
 * Gets elapsed time by subtracting the stored start from the clock's reading and truncating to
 * whole milliseconds.
 */
#include "world/timer.hpp"

#include <chrono>

namespace corvalith::world {

std::uint64_t Timer::elapsed_ms() const {
    const Clock::duration span = clock_->now() - start_;
    // Without this guard, a negative span would convert to a huge unsigned count.
    if (span <= Clock::duration::zero()) return 0;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
}

}  // namespace corvalith::world
