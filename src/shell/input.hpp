// The input snapshot: what the keyboard did during the current tick. The event loop feeds it from
// the window's events and clears the per-tick records at the start of every pass; screens only
// query it. Event-loop thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "core/utf8.hpp"
#include "shell/keys.hpp"

namespace corvalith {

class InputSnapshot {
  public:
    // Start of a pass: forget this tick's presses, releases, typed text and close request.
    void begin_tick();

    // Events, as the window delivers them.
    void key_down(Keycode key, bool repeat);
    void key_up(Keycode key);
    void text_input(std::string_view utf8);
    void focus_gained();
    void focus_lost();
    void request_close();

    // Queries.
    bool key_pressed(Keycode key) const;         // went down this tick, first press only
    bool key_pressed_repeat(Keycode key) const;  // went down this tick, auto-repeat counts
    bool key_released(Keycode key) const;
    bool key_held(Keycode key) const;
    bool held_shift() const;
    bool held_control() const;
    bool held_alt() const;
    // Characters typed this tick, as Unicode scalar values, in order. Never holds carriage return,
    // line feed or backspace.
    const std::u32string& typed_text() const { return typed_; }
    bool close_requested() const { return close_requested_; }
    bool focused() const { return focused_; }

  private:
    void forget_keys();

    bool focused_ = true;
    bool close_requested_ = false;
    std::unordered_set<Keycode> held_;
    std::unordered_set<Keycode> pressed_;
    std::unordered_set<Keycode> pressed_repeat_;
    std::unordered_set<Keycode> released_;
    std::u32string typed_;
};

}  // namespace corvalith
