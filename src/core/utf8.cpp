/*
 * Validates and converts UTF-8 by decoding one sequence at a time. classify reads the lead byte to
 * get the length and the tighter range allowed for the second byte. sequence_length checks the
 * rest of the sequence and returns 0 for anything malformed. Validation fails on the first 0,
 * while decoding turns that byte into U+FFFD and moves on by one byte.
 */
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

// C0, C1 and F5 to FF fall through to length 0. E0 needs A0 or more (E0 80 would be an overlong
// form), ED stops at 9F (surrogates), F0 needs 90 or more and F4 stops at 8F (above U+10FFFF).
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

// The length of the well-formed sequence starting at bytes[i], or 0 when there is none.
std::size_t sequence_length(std::span<const std::uint8_t> bytes, std::size_t i) {
    const Lead lead = classify(bytes[i]);
    // A sequence cut off by the end of the input counts as malformed: a lone C3 as the last byte
    // gives 0.
    if (lead.length == 0 || bytes.size() - i < lead.length) return 0;
    if (lead.length > 1) {
        const std::uint8_t second = bytes[i + 1];
        if (second < lead.second_min || second > lead.second_max) return 0;
        // Starts at the third byte, because the second was already held to the lead byte's
        // narrower range.
        for (std::size_t k = 2; k < lead.length; ++k) {
            if (!is_continuation(bytes[i + k])) return 0;
        }
    }
    return lead.length;
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = sequence_length(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

Utf8Char read_utf8_char(std::string_view text, std::size_t at) {
    const auto bytes = as_bytes(text);
    const std::size_t length = sequence_length(bytes, at);
    // Length 1 makes the caller resume at the next byte, so one bad byte costs exactly one U+FFFD.
    if (length == 0) return {0xFFFD, 1};
    // The lead byte keeps 7, 5, 4 or 3 bits; every continuation byte 6.
    static constexpr std::uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // For C3 A9, length is 2: C3 & 1F is 3, and (3 << 6) | (A9 & 3F) gives 0xE9, which is é.
    char32_t c = bytes[at] & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (bytes[at + k] & 0x3F);
    return {c, length};
}

std::u32string utf8_to_utf32(std::string_view utf8) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is an upper bound on the result's
    // length.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = read_utf8_char(utf8, i);
        out.push_back(c.code_point);
        i += c.length;
    }
    return out;
}

// Each code point is written in the shortest form for its range: 0xE9 is below 0x800 and becomes
// C3 A9.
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

// Views the chars as unsigned bytes so the range checks compare values 0x80 to 0xFF, not negative
// chars.
bool is_valid_utf8(std::string_view text) {
    return is_valid_utf8(as_bytes(text));
}

}  // namespace corvalith
