/*
 * Brings up SDL's window side and wraps SDL's clipboard. init_video requires an X11 or Wayland
 * display variable, starts video and events, and refuses the fallback drivers that never receive
 * keys. create runs only after video has started and opens a shown window with text input on.
 * x11_fd reads the window's display connection from SDL's window-manager info.
 */
#include "platform/window.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdlib>
#include <cstring>

namespace corvalith::platform {
namespace {
constexpr const char* kNoDisplay =
    "No display available: corvalith needs a window to receive the keyboard (is DISPLAY set?)";
}  // namespace

Result<> init_video() {
    // Without either variable SDL would try every driver, print their complaints and settle on
    // "offscreen"; say the one thing that matters instead.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
        return fail(kNoDisplay);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("Could not start the window system: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL_Quit undoes the SDL_Init above, so a refused driver leaves no subsystem running.
    if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
        std::strcmp(driver, "dummy") == 0) {
        SDL_Quit();
        return fail(kNoDisplay);
    }
    return ok();
}

Result<std::unique_ptr<SdlWindow>> SdlWindow::create(const std::string& title, int width,
                                                     int height) {
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
    if (window == nullptr) return fail(Error("Could not create window", Error(SDL_GetError())));
    // Text input is switched on so that SDL reports typed text as well as key presses.
    SDL_StartTextInput();
    return std::unique_ptr<SdlWindow>(new SdlWindow(window));
}

SdlWindow::~SdlWindow() {
    SDL_DestroyWindow(window_);
}

int SdlWindow::x11_fd() {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo expects the caller's SDL version to be filled in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

std::optional<std::string> SdlClipboard::get_text() {
    if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return std::nullopt;
    std::string result(text);
    // The caller owns the text SDL returns, so it is freed here once it has been copied.
    SDL_free(text);
    if (result.empty()) return std::nullopt;
    return result;
}

bool SdlClipboard::set_text(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace corvalith::platform
