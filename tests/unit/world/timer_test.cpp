/*
 * Checks Timer against clocks moved by hand. ManualClock only goes forward, while SettableClock
 * can go anywhere, even before the timer started. Timer reports whole milliseconds rounded down.
 * restart() takes the present time as the new start, and a clock set back reads as zero.
 */
#include "world/timer.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace corvalith::world {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A clock set by hand, also backwards (a system clock that was set back).
class SettableClock final : public Clock {
  public:
    time_point now() const override { return now_; }
    void set(time_point t) { now_ = t; }

  private:
    // Five hours past the clock's epoch, so NeverNegative can step 250 ms back without crossing
    // it.
    time_point now_{std::chrono::hours(5)};
};

TEST(Timer, CountsWholeMillisecondsRoundedDown) {
    ManualClock clock;
    Timer timer(clock);
    EXPECT_EQ(timer.elapsed_ms(), 0u);
    clock.advance(nanoseconds(999'999));
    EXPECT_EQ(timer.elapsed_ms(), 0u);
    clock.advance(nanoseconds(1));
    EXPECT_EQ(timer.elapsed_ms(), 1u);
    clock.advance(milliseconds(178) + nanoseconds(999'999));
    EXPECT_EQ(timer.elapsed_ms(), 179u);
    // 400 days is 34,560,000,000 ms, more than 32 bits hold, so the count must not be narrowed
    // anywhere.
    clock.advance(std::chrono::hours(24 * 400));
    EXPECT_EQ(timer.elapsed_ms(), 179u + 400ull * 24 * 3600 * 1000);
}

TEST(Timer, RestartStartsFromNow) {
    ManualClock clock;
    Timer timer(clock);
    clock.advance(milliseconds(500));
    timer.restart();
    clock.advance(milliseconds(70));
    EXPECT_EQ(timer.elapsed_ms(), 70u);
}

TEST(Timer, NeverNegative) {
    SettableClock clock;
    const auto start = clock.now();
    Timer timer(clock);
    clock.set(start - milliseconds(250));
    EXPECT_EQ(timer.elapsed_ms(), 0u);
    clock.set(start + milliseconds(3));
    EXPECT_EQ(timer.elapsed_ms(), 3u);
}

}  // namespace
}  // namespace corvalith::world
