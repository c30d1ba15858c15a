/*
 * Keeps the keyboard state screens read each tick. Key events fill per-tick sets of presses,
 * repeat presses and releases, plus the lasting held set, and text input fills the typed string.
 * begin_tick clears only the per-tick records, so held keys carry over between passes, while a
 * focus change wipes everything and events are dropped while unfocused.
 */
#include "shell/input.hpp"

namespace corvalith {

void InputSnapshot::begin_tick() {
    pressed_.clear();
    pressed_repeat_.clear();
    released_.clear();
    typed_.clear();
    close_requested_ = false;
}

void InputSnapshot::key_down(Keycode key, bool repeat) {
    if (!focused_) return;
    // Auto-repeat events reach pressed_repeat_ and held_ but not pressed_, so a held key reports
    // key_pressed once and key_pressed_repeat on every repeat.
    if (!repeat) pressed_.insert(key);
    pressed_repeat_.insert(key);
    held_.insert(key);
}

void InputSnapshot::key_up(Keycode key) {
    if (!focused_) return;
    released_.insert(key);
    held_.erase(key);
}

void InputSnapshot::text_input(std::string_view utf8) {
    if (!focused_) return;
    for (char32_t c : utf8_to_utf32(utf8)) {
        if (c == U'\r' || c == U'\n' || c == U'\b' || c == 0x7F) continue;
        typed_.push_back(c);
    }
}

void InputSnapshot::focus_gained() {
    forget_keys();
    focused_ = true;
}

void InputSnapshot::focus_lost() {
    // Key-up events are dropped while unfocused, so keys held as focus left would stay in held_
    // for good unless cleared here.
    forget_keys();
    focused_ = false;
}

void InputSnapshot::request_close() {
    close_requested_ = true;
}

void InputSnapshot::forget_keys() {
    held_.clear();
    pressed_.clear();
    pressed_repeat_.clear();
    released_.clear();
    typed_.clear();
}

bool InputSnapshot::key_pressed(Keycode key) const {
    return pressed_.contains(key);
}
bool InputSnapshot::key_pressed_repeat(Keycode key) const {
    return pressed_repeat_.contains(key);
}
bool InputSnapshot::key_released(Keycode key) const {
    return released_.contains(key);
}
bool InputSnapshot::key_held(Keycode key) const {
    return held_.contains(key);
}
bool InputSnapshot::held_shift() const {
    return key_held(key::LeftShift) || key_held(key::RightShift);
}
bool InputSnapshot::held_control() const {
    return key_held(key::LeftControl) || key_held(key::RightControl);
}
bool InputSnapshot::held_alt() const {
    return key_held(key::LeftAlt) || key_held(key::RightAlt);
}

}  // namespace corvalith
