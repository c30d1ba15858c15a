#include "screens/character_name.hpp"

#include <unicode/uchar.h>

#include "shell/input.hpp"

namespace corvalith {
namespace {

bool is_ascii_punctuation(char32_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

std::string as_text(char32_t c) {
    return utf32_to_utf8(std::u32string_view(&c, 1));
}

// The character's name from ICU's copy of the Unicode Character Database; the character itself
// when the table has none.
std::string unicode_name(char32_t c) {
    char buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, buffer,
                                      static_cast<int32_t>(sizeof buffer), &status);
    if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof buffer))
        return as_text(c);
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::string character_name(char32_t c) {
    if (c == U' ') return "Space";
    if (c >= U'A' && c <= U'Z') return "Capital " + as_text(c);
    if (is_ascii_punctuation(c)) return unicode_name(c);
    return as_text(c);
}

}  // namespace corvalith
