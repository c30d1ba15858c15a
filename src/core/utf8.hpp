// UTF-8 validation for text that arrives from outside (tokens, files, wire strings).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace corvalith {

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF.
bool is_valid_utf8(std::span<const std::uint8_t> bytes);
bool is_valid_utf8(std::string_view text);

}  // namespace corvalith
