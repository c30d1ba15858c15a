// Where the event loop gets the keyboard from: the window system's events, fed into the input
// snapshot once per pass. The SDL pump in platform/ is the real one.
#pragma once

#include "shell/input.hpp"

namespace corvalith {

class EventSource {
  public:
    virtual ~EventSource() = default;
    // Waits briefly (about a millisecond at most) for events, then feeds every pending one into
    // `input`.
    virtual void pass(InputSnapshot& input) = 0;
};

}  // namespace corvalith
