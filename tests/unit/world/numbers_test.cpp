/*
 * Checks how map words become numbers. parse_integer reads signed 64-bit integers and
 * parse_decimal reads doubles; each returns either the value or an error whose message the tests
 * compare word for word. Integer parsing accepts a sign and leading zeros but rejects points,
 * exponents, hex prefixes and non-ASCII digits, and it names an overflow by its direction. Decimal
 * parsing accepts partial forms and exponents, turns overflow into infinity and underflow into
 * zero, and reports every rejected word with one message.
 */
#include "world/numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace corvalith::world {
namespace {

TEST(MapNumbers, Integers) {
    const struct {
        std::string word;
        std::int64_t value;
    } cases[] = {
        {"0", 0},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"-0", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    // Each word must parse and equal its value. The extremes show that both ends of int64 are
    // reached without overflow.
    for (const auto& c : cases) {
        const auto parsed = parse_integer(c.word);
        ASSERT_TRUE(parsed) << c.word;
        EXPECT_EQ(*parsed, c.value) << c.word;
    }
}

TEST(MapNumbers, IntegerErrors) {
    const struct {
        std::string word;
        std::string error;
    } cases[] = {
        {"", "cannot parse integer from empty string"},
        {"+", "invalid digit found in string"},
        {"-", "invalid digit found in string"},
        {"7.0", "invalid digit found in string"},
        {"0x10", "invalid digit found in string"},
        {"1e3", "invalid digit found in string"},
        {"--1", "invalid digit found in string"},
        {"+-1", "invalid digit found in string"},
        {"\xEF\xBC\x91", "invalid digit found in string"},  // a full-width digit one
        {"9223372036854775808", "number too large to fit in target type"},
        {"-9223372036854775809", "number too small to fit in target type"},
        {"99999999999999999999x", "number too large to fit in target type"},
        {"12x99999999999999999999", "invalid digit found in string"},
    };
    // The two long words show that whichever problem comes first from the left names the error:
    // twenty nines overflow before the x is reached, while 12x fails at the x.
    for (const auto& c : cases) {
        const auto parsed = parse_integer(c.word);
        ASSERT_FALSE(parsed) << c.word;
        EXPECT_EQ(parsed.error().message(), c.error) << c.word;
    }
}

TEST(MapNumbers, Decimals) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::string word;
        double value;
    } cases[] = {
        {"0.8", 0.8},
        {"1.7", 1.7},
        {"+1", 1.0},
        {"-0.5", -0.5},
        {".5", 0.5},
        {"2.", 2.0},
        {"1e-3", 1e-3},
        {"2E+1", 20.0},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000001",
         0.0},
        {"1e99999999999999999999999", inf},
    };
    // Out-of-range exponents still parse: 1e999 becomes infinity and 1e-999 becomes zero, as does
    // the long run of zeros before its final 1.
    for (const auto& c : cases) {
        const auto parsed = parse_decimal(c.word);
        ASSERT_TRUE(parsed) << c.word;
        EXPECT_DOUBLE_EQ(*parsed, c.value) << c.word;
    }
}

TEST(MapNumbers, DecimalErrors) {
    // Special-value words, trailing characters, a suffix and a second point are all rejected.
    for (const std::string word : {"", ".", "+", "e5", "1e", "1e+", "0x10", "inf", "nan", "1,5",
                                   "1.5.2", "--1", "1 ", "0.8f"}) {
        const auto parsed = parse_decimal(word);
        ASSERT_FALSE(parsed) << word;
        EXPECT_EQ(parsed.error().message(), "invalid float literal") << word;
    }
}

}  // namespace
}  // namespace corvalith::world
