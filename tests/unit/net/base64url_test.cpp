/*
 * Checks the base64url codec. Encoding and decoding with padding must round-trip a set of byte
 * strings, and decoding must also accept unpadded text when Padding::Absent is asked for. Decoding
 * refuses malformed or non-canonical texts in either padding mode.
 */
#include "net/base64url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvalith::dm {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Url, EncodesWithPadding) {
    // Standard vectors, one per padding case: 1 byte gives two pad characters, 2 bytes give one,
    // and 3 give none.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "-_-_"},
    };
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(base64url_encode(bytes_of(plain)), text);
        EXPECT_EQ(base64url_decode(text, Padding::Required), bytes_of(plain)) << text;
    }
    EXPECT_EQ(base64url_decode("Zm8", Padding::Absent), bytes_of("fo"));
}

TEST(Base64Url, RejectsAllButTheCanonicalForm) {
    // Refused with padding required: wrong or missing padding, padding in the middle, the standard
    // '+' and '/', spaces, and nonzero unused bits such as "Zh==" next to the canonical "Zg==".
    for (const char* text : {"Zm8", "Zm8==", "Zg=", "Zg", "Z===", "Zm9v=", "=Zm9", "Zm+v", "Zm/v",
                             "Zm9 ", "Zh==", "Zm9=", "Zm9vY===", "Zm 9v"}) {
        EXPECT_FALSE(base64url_decode(text, Padding::Required)) << text;
    }
    // Without padding, any '=' is refused, as are unused bits that are not zero and a length of 1
    // mod 4, such as "Z" or "Zm9vY".
    for (const char* text : {"Zm8=", "Zh", "Z", "Zm9vY"}) {
        EXPECT_FALSE(base64url_decode(text, Padding::Absent)) << text;
    }
}

}  // namespace
}  // namespace corvalith::dm
