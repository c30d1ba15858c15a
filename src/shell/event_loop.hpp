// The event loop: each pass starts a new tick of the input snapshot, feeds it the window's events
// and ends with one tick of the screen stack, then the sound manager's update (ended sounds, stream
// feeding). A pass waits once at most, about a millisecond, so an idle menu does not burn a core:
// for the window system, or, while a connection is open, in the game's network poll, which wakes
// as soon as a message arrives (one message is handled per tick, so the loop's rate is the rate at
// which server messages are absorbed).
//
// An error from a tick or the sound update ends the program through the panic recorder; an empty
// stack saves the settings and ends the process with status 0.
#pragma once

#include "shell/context.hpp"
#include "shell/event_source.hpp"
#include "shell/state_manager.hpp"

namespace corvalith {

[[noreturn]] void run_event_loop(Context& ctx, StateManager& states, EventSource& events);

// One pass: returns whether a screen remains. An error from the tick panics.
bool run_pass(Context& ctx, StateManager& states, EventSource& events);

// What happens when the last screen has left: save the settings (a failed save is logged, never a
// crash), then the process ends with status 0.
[[noreturn]] void finish_run(Context& ctx);

}  // namespace corvalith
