// The event loop: each pass starts a new tick of the input snapshot, feeds it the window's events
// (the source waits up to 1 ms for the first, so an idle menu does not burn a core) and ends with
// one tick of the screen stack, then the sound manager's update (ended sounds, stream feeding). An
// error from either ends the program through the panic recorder; an empty stack saves the settings
// and ends the process with status 0.
#pragma once

#include "shell/context.hpp"
#include "shell/event_source.hpp"
#include "shell/state_manager.hpp"

namespace corvalith {

[[noreturn]] void run_event_loop(Context& ctx, StateManager& states, EventSource& events);

// What happens when the last screen has left: save the settings (a failed save is logged, never a
// crash), then the process ends with status 0.
[[noreturn]] void finish_run(Context& ctx);

}  // namespace corvalith
