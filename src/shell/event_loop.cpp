#include "shell/event_loop.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/log.hpp"
#include "core/trace.hpp"
#include "shell/panic.hpp"

namespace corvalith {

void finish_run(Context& ctx) {
    if (auto saved = ctx.settings.save(); !saved)
        log::get("main")->error("Could not save the settings: {}", saved.error().message());
    trace::exit(0);
    std::fflush(nullptr);
    std::_Exit(0);
}

void run_event_loop(Context& ctx, StateManager& states, EventSource& events) {
    for (;;) {
        ctx.input.begin_tick();
        events.pass(ctx.input);
        auto alive = states.tick(ctx);
        if (!alive) panic::raise(alive.error().message());
        if (!*alive) finish_run(ctx);
    }
}

}  // namespace corvalith
