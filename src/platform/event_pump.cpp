/*
 * Turns SDL events into InputSnapshot calls: pass() first waits or pumps, then drains SDL's queue
 * through feed(). Without an X11 descriptor SDL does the wait itself; with one, a poll() of the
 * connection decides whether SDL_PumpEvents runs.
 */
#include "platform/event_pump.hpp"

#include <SDL2/SDL.h>
#include <poll.h>

namespace corvalith::platform {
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

void SdlEventPump::pass(InputSnapshot& input, Wait wait) {
    SDL_Event event;
    const int timeout_ms = wait == Wait::Briefly ? 1 : 0;
    if (fd_ < 0) {
        // An event taken by the wait is fed at once, and the loop below drains the rest.
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) feed(input, event);
    } else {
        pollfd watched{fd_, POLLIN, 0};
        const bool readable = poll(&watched, 1, timeout_ms) > 0;
        const auto now = std::chrono::steady_clock::now();
        // With nothing readable, a pass less than 10 ms after the last pump returns without
        // draining: 4 ms after it nothing happens, at 10 ms it pumps. last_pump_ starts at the
        // clock's epoch, so the first pass pumps.
        if (!readable && now - last_pump_ < std::chrono::milliseconds(10)) return;
        last_pump_ = now;
        SDL_PumpEvents();
    }
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        feed(input, event);
}

}  // namespace corvalith::platform
