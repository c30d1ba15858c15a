// A stopwatch in whole milliseconds, read from a Clock (the steady clock in the game, a manual one
// in tests). The clock must outlive the timer.
#pragma once

#include <cstdint>

#include "core/clock.hpp"

namespace corvalith::world {

class Timer {
  public:
    // Started now.
    explicit Timer(const Clock& clock) : clock_(&clock), start_(clock.now()) {}

    // The start becomes now.
    void restart() { start_ = clock_->now(); }

    // Whole milliseconds since the start, rounded down; never negative, even if the clock reads
    // an earlier time than the start.
    std::uint64_t elapsed_ms() const;

  private:
    const Clock* clock_;
    Clock::time_point start_;
};

}  // namespace corvalith::world
