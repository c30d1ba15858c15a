/*
 * Tests format_volume and parse_volume, the text form of a volume setting. Formatting must give
 * the shortest plain decimal, without exponent notation, that parses back to the same double.
 * Parsing must accept only complete decimal text with a finite value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "config/settings.hpp"

namespace corvalith::config {
namespace {

TEST(Volume, WritesTheShortestPlainDecimal) {
    struct Case {
        double value;
        const char* text;
    };
    // 0.1 + 0.2 needs 17 significant digits to round-trip, and very small or very large values are
    // written out digit by digit.
    const Case cases[] = {
        {1.0, "1"},
        {0.0, "0"},
        {2.0, "2"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.1 * 7, "0.7000000000000001"},
        {1.4e-16, "0.00000000000000014"},
        {1.0 - 0.1 - 0.1 - 0.1 - 0.1 - 0.1 - 0.1 - 0.1 - 0.1 - 0.1 - 0.1,
         "0.00000000000000013877787807814457"},
        {1e-5, "0.00001"},
        {1.5e20, "150000000000000000000"},
        {1234.5, "1234.5"},
        {-0.25, "-0.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_volume(c.value), c.text);
        EXPECT_EQ(parse_volume(format_volume(c.value)), c.value) << c.text;
    }
}

TEST(Volume, ReadsOnlyDecimalNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Exponents are read though never written. Spaces, trailing text, a comma, nan, inf and 1e999,
    // which overflows to infinity, all give nullopt.
    const Case cases[] = {
        {"1", 1.0},
        {"0.5", 0.5},
        {"0.30000000000000004", 0.1 + 0.2},
        {"-0.25", -0.25},
        {"1e-3", 0.001},
        {"", std::nullopt},
        {"loud", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0.5x", std::nullopt},
        {"0,5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_volume(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace corvalith::config
