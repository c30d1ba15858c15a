#include "world/words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf8.hpp"

namespace corvalith::world {
namespace {

std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string_view> views;
    split_words(line, views);
    return {views.begin(), views.end()};
}

TEST(MapWords, TheTwentyFiveWhiteSpaceCharactersSeparateWords) {
    const std::u32string spaces =
        U"\u0009\u000A\u000B\u000C\u000D\u0020\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004"
        U"\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000";
    ASSERT_EQ(spaces.size(), 25u);
    for (const char32_t space : spaces) {
        const std::string line = "a" + utf32_to_utf8(std::u32string(1, space)) + "b";
        EXPECT_EQ(words_of(line), (std::vector<std::string>{"a", "b"})) << std::hex << int(space);
    }
}

TEST(MapWords, LookalikesOfSpaceStayInsideWords) {
    // Zero-width space, Mongolian vowel separator, word joiner, byte order mark, and U+0084/U+0086
    // around NEL: none has the White_Space property.
    for (const char32_t other : {0x200B, 0x180E, 0x2060, 0xFEFF, 0x0084, 0x0086, 0x001F, 0x3001}) {
        const std::string line = "a" + utf32_to_utf8(std::u32string(1, other)) + "b";
        EXPECT_EQ(words_of(line), std::vector<std::string>{line}) << std::hex << int(other);
    }
}

TEST(MapWords, RunsAndEndsOfWhiteSpace) {
    EXPECT_EQ(words_of("  tile \t 0\u3000\u30001  "), (std::vector<std::string>{"tile", "0", "1"}));
    EXPECT_TRUE(words_of("").empty());
    EXPECT_TRUE(words_of(" \t\u00A0 ").empty());
}

TEST(MapWords, MalformedBytesAreWordCharacters) {
    // A lone NBSP continuation byte, a cut-short NBSP and an overlong space are not white space.
    EXPECT_EQ(words_of("a\xA0 b\xC2 c\xC0\xA0"),
              (std::vector<std::string>{"a\xA0", "b\xC2", "c\xC0\xA0"}));
}

}  // namespace
}  // namespace corvalith::world
