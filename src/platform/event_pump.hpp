// The SDL event pump: the window system's keyboard, text, focus and close events into the input
// snapshot. Event-loop thread only.
#pragma once

#include <chrono>

#include "shell/event_source.hpp"

namespace corvalith::platform {

// Waits up to 1 ms for the window system (when the pass may wait), then moves its events into the
// input snapshot.
//
// On X11 the wait is one poll() of the connection: SDL's own wait pumps the connection several
// times per call, which at a thousand passes a second costs more than everything else an idle
// menu does. SDL still pumps whenever the connection has data and at least every 10 ms (signals,
// window-manager messages), so no event waits longer than that.
class SdlEventPump final : public EventSource {
  public:
    // `x11_fd`: the X connection's descriptor, or -1 on another window system.
    explicit SdlEventPump(int x11_fd) : fd_(x11_fd) {}

    void pass(InputSnapshot& input, Wait wait) override;

  private:
    int fd_;
    std::chrono::steady_clock::time_point last_pump_{};
};

}  // namespace corvalith::platform
