/*
 * Splits a line into words by walking it one character at a time. ASCII bytes are classified
 * directly, while other bytes are decoded as UTF-8 for their code point and byte length.
 * Membership in the White_Space table is tested by binary search, so the table must stay sorted.
 */
#include "world/words.hpp"

#include <algorithm>
#include <array>

#include "core/utf8.hpp"

namespace corvalith::world {

namespace {

// Unicode's White_Space property (PropList.txt): 25 code points, sorted.
constexpr std::array<char32_t, 25> kWhiteSpace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// length is the number of bytes the scan advances past this character.
struct Character {
    bool space;
    std::size_t length;
};

Character character_at(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return {is_white_space(byte), 1};  // the common case, without decoding
    const Utf8Char c = read_utf8_char(text, at);
    return {is_white_space(c.code_point), c.length};
}

}  // namespace

bool is_white_space(char32_t c) {
    return std::binary_search(kWhiteSpace.begin(), kWhiteSpace.end(), c);
}

void split_words(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t word_start = 0;
    bool in_word = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const Character c = character_at(line, i);
        // A word starts at the first non-space after a space or the line's start, and ends at the
        // next space. For example, "ab  c" pushes "ab" at the first space; the second space adds
        // nothing because in_word is already false, and "c" is pushed after the loop.
        if (!c.space && !in_word) word_start = i;
        if (c.space && in_word) words.push_back(line.substr(word_start, i - word_start));
        in_word = !c.space;
        i += c.length;
    }
    if (in_word) words.push_back(line.substr(word_start));
}

}  // namespace corvalith::world
