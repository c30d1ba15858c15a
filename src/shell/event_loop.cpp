#include "shell/event_loop.hpp"

#include <SDL2/SDL.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/trace.hpp"
#include "platform/window.hpp"
#include "shell/panic.hpp"

namespace corvalith {
namespace {

void feed(InputSnapshot& input, const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            input.key_down(event.key.keysym.sym, event.key.repeat != 0);
            break;
        case SDL_KEYUP:
            input.key_up(event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            input.text_input(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.focus_gained();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.focus_lost();
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) input.request_close();
            break;
        case SDL_QUIT:
            input.request_close();
            break;
        default:
            break;  // device events, redraws and the like mean nothing here
    }
}

}  // namespace

void finish_run(Context& ctx) {
    if (auto saved = ctx.settings.save(); !saved)
        ctx.logger->error("Could not save the settings: {}", saved.error().message());
    trace::exit(0);
    std::fflush(nullptr);
    std::_Exit(0);
}

// Waits up to 1 ms for the window system, then moves its events into the input snapshot.
//
// On X11 the wait is one poll() of the connection: SDL's own wait pumps the connection several
// times per call, which at a thousand passes a second costs more than everything else an idle
// menu does. SDL still pumps whenever the connection has data and at least every 10 ms (signals,
// window-manager messages), so no event waits longer than that.
class EventPump {
  public:
    explicit EventPump(int x11_fd) : fd_(x11_fd) {}

    void pass(InputSnapshot& input) {
        SDL_Event event;
        if (fd_ < 0) {
            if (SDL_WaitEventTimeout(&event, 1) != 0) feed(input, event);
        } else {
            pollfd watched{fd_, POLLIN, 0};
            const bool readable = poll(&watched, 1, 1) > 0;
            const auto now = std::chrono::steady_clock::now();
            if (!readable && now - last_pump_ < std::chrono::milliseconds(10)) return;
            last_pump_ = now;
            SDL_PumpEvents();
        }
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            feed(input, event);
    }

  private:
    int fd_;
    std::chrono::steady_clock::time_point last_pump_{};
};

void run_event_loop(Context& ctx, StateManager& states) {
    EventPump pump(ctx.window ? ctx.window->x11_fd() : -1);
    for (;;) {
        ctx.input.begin_tick();
        pump.pass(ctx.input);
        auto alive = states.tick(ctx);
        if (!alive) panic::raise(alive.error().message());
        if (!*alive) finish_run(ctx);
        // Every call into the audio engine stays on this thread, streams included.
        if (auto serviced = ctx.sound->update(); !serviced)
            panic::raise(serviced.error().message());
    }
}

}  // namespace corvalith
