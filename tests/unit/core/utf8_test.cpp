/*
 * Tests the UTF-8 validator against the boundary values of each encoded length and against common
 * malformations. It then checks that decoding to UTF-32 and encoding back returns the same bytes,
 * and that invalid bytes decode to U+FFFD.
 */
#include "core/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvalith {
namespace {

TEST(Utf8, AcceptsWellFormedText) {
    for (const std::string& text : {
             // An embedded NUL byte is well formed; the explicit length keeps it from being read
             // as the end of a C string.
             std::string(), std::string("plain ASCII"), std::string("\0", 1),
             std::string("\xc2\x80 \xdf\xbf"),                  // U+0080, U+07FF
             std::string("\xe0\xa0\x80 \xef\xbf\xbf"),          // U+0800, U+FFFF
             std::string("\xed\x9f\xbf \xee\x80\x80"),          // around the surrogates
             std::string("\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf"),  // U+10000, U+10FFFF
         }) {
        EXPECT_TRUE(is_valid_utf8(text)) << text;
    }
}

TEST(Utf8, RejectsMalformedText) {
    for (const std::string& text : {
             std::string("\x80"),              // lone continuation
             std::string("\xc0\xaf"),          // overlong "/"
             std::string("\xc1\xbf"),          // overlong
             std::string("\xe0\x9f\xbf"),      // overlong three-byte form
             std::string("\xf0\x8f\xbf\xbf"),  // overlong four-byte form
             std::string("\xed\xa0\x80"),      // surrogate U+D800
             std::string("\xf4\x90\x80\x80"),  // above U+10FFFF
             std::string("\xf5\x80\x80\x80"), std::string("\xff"),
             std::string("\xc3"),  // cut short
             std::string("\xe2\x82"), std::string("a\xe2\x82z"),
             std::string("\xc3\x28"),  // bad continuation
         }) {
        // Printed through PrintToString so the failing bytes show escaped instead of being
        // streamed raw.
        EXPECT_FALSE(is_valid_utf8(text)) << testing::PrintToString(text);
    }
}

TEST(Utf8, RoundTripsAndReplacesInvalidBytes) {
    EXPECT_EQ(utf32_to_utf8(utf8_to_utf32("h\xC3\xA9llo \xF0\x9F\x8E\xB5")),
              "h\xC3\xA9llo \xF0\x9F\x8E\xB5");
    EXPECT_EQ(utf8_to_utf32("a\xFF"
                            "b"),
              U"a\uFFFDb");
    // A lead byte with no continuation after it becomes one replacement character, not an error.
    EXPECT_EQ(utf8_to_utf32("\xC3"), U"\uFFFD");
}

}  // namespace
}  // namespace corvalith
