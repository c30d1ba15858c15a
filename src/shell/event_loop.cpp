#include "shell/event_loop.hpp"

#include <cstdio>
#include <cstdlib>

#include <SDL2/SDL.h>

#include "core/trace.hpp"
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

void run_event_loop(Context& ctx, StateManager& states) {
    for (;;) {
        ctx.input.begin_tick();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 1) != 0) {
            feed(ctx.input, event);
            while (SDL_PollEvent(&event) != 0) feed(ctx.input, event);
        }
        auto alive = states.tick(ctx);
        if (!alive) panic::raise(alive.error().message());
        if (!*alive) finish_run(ctx);
    }
}

}  // namespace corvalith
