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

std::u32string utf8_to_utf32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= s.size()) break;
            auto cont = static_cast<unsigned char>(s[i + j]);
            if ((cont & 0xC0) != 0x80) break;
            c = (c << 6) | (cont & 0x3F);
        }
        if (j != static_cast<size_t>(extra) + 1 || c < min || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            i += j;
            continue;
        }
        out.push_back(c);
        i += j;
    }
    return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace corvalith
