// The clock that timers, the ping measurement and delays read: steady, never going backwards.
// Game code takes a `const Clock&` instead of calling std::chrono itself, so tests can drive time
// by hand with `ManualClock` and never sleep.
#pragma once

#include <chrono>

namespace corvalith {

class Clock {
  public:
    using duration = std::chrono::steady_clock::duration;
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual time_point now() const = 0;
};

// The real steady clock.
class SteadyClock final : public Clock {
  public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
};

// A clock that moves only when told to. Starts at an arbitrary fixed point; never goes back.
class ManualClock final : public Clock {
  public:
    time_point now() const override { return now_; }
    void advance(duration by) {
        if (by > duration::zero()) now_ += by;
    }

  private:
    time_point now_{std::chrono::hours(1)};
};

// The process-wide real clock.
inline const Clock& steady_clock() {
    static const SteadyClock clock;
    return clock;
}

}  // namespace corvalith
