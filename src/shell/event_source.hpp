// Where the event loop gets the keyboard from: the window system's events, fed into the input
// snapshot once per pass. The SDL pump in platform/ is the real one.
#pragma once

#include "shell/input.hpp"

namespace corvalith {

// Whether a pass may wait for the window system. Each pass of the loop waits once at most: while a
// connection is open, the game's network poll does that wait (it wakes as soon as a message
// arrives), so the window system is only looked at.
enum class Wait { Briefly, No };

class EventSource {
  public:
    virtual ~EventSource() = default;
    // Waits briefly (about a millisecond at most) for events when `wait` allows it, then feeds
    // every pending one into `input`.
    virtual void pass(InputSnapshot& input, Wait wait) = 0;
};

}  // namespace corvalith
