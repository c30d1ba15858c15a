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
    trace::exit(0);  // the trace writes each event out as it goes
    // Only the program's own outputs are flushed. Flushing every stream (fflush(nullptr)) would
    // lock the streams that libraries own too, and libspeechd's reader thread holds its socket
    // stream's lock while it waits for the service, which may never say anything again. The
    // speech connection is not closed either: _Exit closes its socket, and the service sees the
    // client go.
    log::flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

bool run_pass(Context& ctx, StateManager& states, EventSource& events) {
    ctx.input.begin_tick();
    events.pass(ctx.input, ctx.connection->is_open() ? Wait::No : Wait::Briefly);
    auto alive = states.tick(ctx);
    if (!alive) panic::raise(alive.error().message());
    if (!*alive) return false;
    // Every call into the audio engine stays on this thread, streams included.
    if (auto serviced = ctx.sound->update(); !serviced) panic::raise(serviced.error().message());
    return true;
}

void run_event_loop(Context& ctx, StateManager& states, EventSource& events) {
    while (run_pass(ctx, states, events)) {
    }
    finish_run(ctx);
}

}  // namespace corvalith
