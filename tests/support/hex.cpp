/*
 * Converts between bytes and the spaced hex text that tests write. Malformed input aborts the test
 * program instead of returning an error.
 */
#include "support/hex.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvalith::testing {
namespace {

int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    std::fprintf(stderr, "from_hex: bad digit '%c'\n", c);
    std::abort();
}

}  // namespace

// `high` holds the first digit of a pair, or -1 when none is pending. Spaces may fall anywhere,
// even inside a pair: "0 A00" gives 0A 00.
std::vector<std::uint8_t> from_hex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        if (high < 0) {
            high = digit(c);
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit(c)));
            high = -1;
        }
    }
    // A digit left over means the text had an odd number of digits.
    if (high >= 0) {
        std::fprintf(stderr, "from_hex: odd number of digits\n");
        std::abort();
    }
    return bytes;
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes) {
        // The separator goes only between bytes, so an empty span gives an empty string.
        if (!text.empty()) text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

}  // namespace corvalith::testing
