// URL-safe base64 ("-" and "_" in place of "+" and "/"), the text form of Fernet keys and tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvalith::dm {

enum class Padding {
    Required,  // "=" pads the text to a multiple of four characters, exactly as an encoder writes
               // it
    Absent,    // no "=" at all; the text length alone tells where the data ends
};

// Always writes "=" padding.
std::string base64url_encode(std::span<const std::uint8_t> bytes);

// Accepts only the canonical form: the exact padding asked for, no characters outside the
// alphabet, and zero bits in the unused low end of the last character. nullopt otherwise.
std::optional<std::vector<std::uint8_t>> base64url_decode(std::string_view text, Padding padding);

}  // namespace corvalith::dm
