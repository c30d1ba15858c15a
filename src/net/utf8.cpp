#include "net/utf8.hpp"

#include <cstddef>
#include <cstdint>

namespace corvalith::net {
namespace {

bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence that starts with `lead`, or 0 for a byte that cannot start one.
std::size_t sequence_length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The second byte carries the remaining restrictions: overlong three- and four-byte forms,
// surrogates (ED A0..BF) and code points above U+10FFFF (F4 90..).
bool second_byte_allowed(std::uint8_t lead, std::uint8_t second) {
    switch (lead) {
        case 0xE0:
            return second >= 0xA0 && second <= 0xBF;
        case 0xED:
            return second >= 0x80 && second <= 0x9F;
        case 0xF0:
            return second >= 0x90 && second <= 0xBF;
        case 0xF4:
            return second >= 0x80 && second <= 0x8F;
        default:
            return is_continuation(second);
    }
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = sequence_length(lead);
        if (length == 0 || text.size() - i < length) return false;
        if (length > 1 && !second_byte_allowed(lead, static_cast<std::uint8_t>(text[i + 1])))
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!is_continuation(static_cast<std::uint8_t>(text[i + k]))) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace corvalith::net
