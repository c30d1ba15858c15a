#include "world/numbers.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace corvalith::world {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Skips a run of digits from `at`; returns where it ends.
std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

// Whether the text has the shape of a decimal number; from_chars alone would also take "inf",
// "nan" and hexadecimal forms.
bool is_decimal_shape(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t int_end = skip_digits(text, i);
    std::size_t digits = int_end - i;
    i = int_end;
    if (i < text.size() && text[i] == '.') {
        const std::size_t frac_end = skip_digits(text, i + 1);
        digits += frac_end - (i + 1);
        i = frac_end;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exp_end = skip_digits(text, i);
        if (exp_end == i) return false;
        i = exp_end;
    }
    return i == text.size();
}

// For a well-shaped decimal that does not fit a double: true when it is too large (rather than too
// small). The value is 0.d1d2... times ten to the power of `power` plus the exponent, d1 being the
// first significant digit; it is large when that sum is positive.
bool magnitude_overflows(std::string_view text) {
    std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    std::int64_t power = 0;
    bool seen_point = false;
    bool significant = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            seen_point = true;
            continue;
        }
        significant = significant || text[i] != '0';
        if (significant && !seen_point) ++power;  // an integer digit from the first significant one
        if (!significant && seen_point) --power;  // a zero between the point and that digit
    }
    if (i == text.size()) return power > 0;
    constexpr std::int64_t kHuge = std::int64_t{1} << 62;  // beyond any digit count
    const auto exponent = parse_integer(text.substr(i + 1));
    const std::int64_t e = exponent ? std::clamp(*exponent, -kHuge, kHuge)
                                    : (text[i + 1] == '-' ? -kHuge : kHuge);  // past 64 bits
    return power + e > 0;
}

}  // namespace

Result<std::int64_t> parse_integer(std::string_view word) {
    if (word.empty()) return fail("cannot parse integer from empty string");
    const bool negative = word[0] == '-';
    std::string_view digits = (word[0] == '-' || word[0] == '+') ? word.substr(1) : word;
    if (digits.empty()) return fail("invalid digit found in string");
    // Accumulate towards the sign, so that the most negative value fits.
    std::int64_t value = 0;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    for (const char c : digits) {
        if (!is_digit(c)) return fail("invalid digit found in string");
        const int digit = c - '0';
        if (negative) {
            if (value < (kMin + digit) / 10) return fail("number too small to fit in target type");
            value = value * 10 - digit;
        } else {
            if (value > (kMax - digit) / 10) return fail("number too large to fit in target type");
            value = value * 10 + digit;
        }
    }
    return value;
}

Result<double> parse_decimal(std::string_view word) {
    if (!is_decimal_shape(word)) return fail("invalid float literal");
    // from_chars takes no leading "+".
    const std::string_view text = word[0] == '+' ? word.substr(1) : word;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        const double magnitude =
            magnitude_overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
        return text[0] == '-' ? -magnitude : magnitude;
    }
    if (error != std::errc() || end != text.data() + text.size()) {
        return fail("invalid float literal");
    }
    return value;
}

}  // namespace corvalith::world
