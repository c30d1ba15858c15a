// Byte strings written as hexadecimal text in tests ("0A 00"), and back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvalith::testing {

// Parses pairs of hex digits; spaces are ignored. Aborts the test program on a malformed text.
std::vector<std::uint8_t> from_hex(std::string_view text);

// Upper-case pairs separated by single spaces: "0A 00".
std::string to_hex(std::span<const std::uint8_t> bytes);

}  // namespace corvalith::testing
