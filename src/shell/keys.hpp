// Key codes: the window shell's virtual key codes (SDL keycodes). Only constants come from SDL
// here, so pure screen logic stays free of the library itself.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <cstdint>

namespace corvalith {

using Keycode = std::int32_t;

namespace key {
inline constexpr Keycode Up = SDLK_UP;
inline constexpr Keycode Down = SDLK_DOWN;
inline constexpr Keycode Left = SDLK_LEFT;
inline constexpr Keycode Right = SDLK_RIGHT;
inline constexpr Keycode Enter = SDLK_RETURN;
inline constexpr Keycode KeypadEnter = SDLK_KP_ENTER;
inline constexpr Keycode Escape = SDLK_ESCAPE;
inline constexpr Keycode Backspace = SDLK_BACKSPACE;
inline constexpr Keycode Delete = SDLK_DELETE;
inline constexpr Keycode Home = SDLK_HOME;
inline constexpr Keycode End = SDLK_END;
inline constexpr Keycode Tab = SDLK_TAB;
inline constexpr Keycode PageUp = SDLK_PAGEUP;
inline constexpr Keycode PageDown = SDLK_PAGEDOWN;
inline constexpr Keycode F1 = SDLK_F1;
inline constexpr Keycode F2 = SDLK_F2;
inline constexpr Keycode F3 = SDLK_F3;
inline constexpr Keycode F4 = SDLK_F4;
inline constexpr Keycode F5 = SDLK_F5;
inline constexpr Keycode F6 = SDLK_F6;
// The digit row above the letters (not the keypad).
inline constexpr Keycode Digit0 = SDLK_0;
inline constexpr Keycode Digit1 = SDLK_1;
inline constexpr Keycode Digit2 = SDLK_2;
inline constexpr Keycode Digit3 = SDLK_3;
inline constexpr Keycode Digit4 = SDLK_4;
inline constexpr Keycode Digit5 = SDLK_5;
inline constexpr Keycode Digit6 = SDLK_6;
inline constexpr Keycode Digit7 = SDLK_7;
inline constexpr Keycode Digit8 = SDLK_8;
inline constexpr Keycode Digit9 = SDLK_9;
inline constexpr Keycode LeftControl = SDLK_LCTRL;
inline constexpr Keycode RightControl = SDLK_RCTRL;
inline constexpr Keycode LeftShift = SDLK_LSHIFT;
inline constexpr Keycode RightShift = SDLK_RSHIFT;
inline constexpr Keycode LeftAlt = SDLK_LALT;
inline constexpr Keycode RightAlt = SDLK_RALT;
inline constexpr Keycode Comma = SDLK_COMMA;
inline constexpr Keycode Period = SDLK_PERIOD;
inline constexpr Keycode LeftBracket = SDLK_LEFTBRACKET;
inline constexpr Keycode RightBracket = SDLK_RIGHTBRACKET;
inline constexpr Keycode Slash = SDLK_SLASH;
inline constexpr Keycode Space = SDLK_SPACE;
// Letters are their lower-case ASCII codes.
constexpr Keycode letter(char c) {
    return static_cast<Keycode>(c);
}
}  // namespace key

}  // namespace corvalith
