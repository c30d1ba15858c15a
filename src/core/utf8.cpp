#include "core/utf8.hpp"

#include <cstddef>

namespace corvalith {

namespace {

bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence a lead byte starts, with the allowed range of its second byte (which is
// where overlong forms, surrogates and values above U+10FFFF are excluded); 0 for a bad lead byte.
struct Lead {
    std::size_t length;
    std::uint8_t second_min;
    std::uint8_t second_max;
};

Lead classify(std::uint8_t byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Lead lead = classify(bytes[i]);
        if (lead.length == 0 || bytes.size() - i < lead.length) return false;
        if (lead.length > 1) {
            const std::uint8_t second = bytes[i + 1];
            if (second < lead.second_min || second > lead.second_max) return false;
            for (std::size_t k = 2; k < lead.length; ++k) {
                if (!is_continuation(bytes[i + k])) return false;
            }
        }
        i += lead.length;
    }
    return true;
}

bool is_valid_utf8(std::string_view text) {
    return is_valid_utf8(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace corvalith
