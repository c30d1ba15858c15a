// UTF-8 validation for text that arrives from outside (tokens, files, wire strings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvalith {

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF.
bool is_valid_utf8(std::span<const std::uint8_t> bytes);
bool is_valid_utf8(std::string_view text);

// UTF-8 <-> UTF-32, for texts edited character by character. Each byte that starts no well-formed
// sequence becomes U+FFFD.
std::u32string utf8_to_utf32(std::string_view utf8);
std::string utf32_to_utf8(std::u32string_view text);

// One character read at a byte offset: the code point and the bytes it takes. A byte that starts no
// well-formed sequence reads as U+FFFD of length 1, as in utf8_to_utf32. `at` must be < size.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
};
Utf8Char read_utf8_char(std::string_view text, std::size_t at);

}  // namespace corvalith
