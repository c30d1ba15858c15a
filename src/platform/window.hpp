// The SDL window shell: video initialisation, the one window, the clipboard. Event-loop thread
// only.
#pragma once

#include <SDL2/SDL_video.h>

#include <memory>
#include <string>

#include "core/result.hpp"
#include "shell/clipboard.hpp"
#include "shell/window.hpp"

namespace corvalith::platform {

// Initialises SDL's video and events. Refuses SDL's "offscreen" driver (what SDL falls back to
// without a display): no keyboard ever reaches a window there.
Result<> init_video();

class SdlWindow final : public Window {
  public:
    static Result<std::unique_ptr<SdlWindow>> create(const std::string& title, int width,
                                                     int height);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() { return window_; }
    // The X11 connection's file descriptor, or -1 on another window system.
    int x11_fd();

  private:
    explicit SdlWindow(SDL_Window* window) : window_(window) {}
    SDL_Window* window_;
};

class SdlClipboard final : public Clipboard {
  public:
    std::optional<std::string> get_text() override;
    bool set_text(const std::string& text) override;
};

}  // namespace corvalith::platform
