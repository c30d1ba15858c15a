/*
 * Shows SDL's simple error message box, attached to no parent window.
 */
#include "platform/message_box.hpp"

#include <SDL2/SDL_messagebox.h>

namespace corvalith::platform {

void show_error_box(const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text.c_str(), nullptr);
}

}  // namespace corvalith::platform
