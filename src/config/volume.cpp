/*
 * Converts volumes between double and text: format_volume lets to_chars choose the shortest digits
 * that read back exactly, and expand_exponent rewrites any exponent form as plain decimal;
 * parse_volume accepts only finite text that from_chars consumes whole.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "config/settings.hpp"

namespace corvalith::config {

namespace {

// Rewrites the scientific form to_chars may choose ("1.4e-16", "1e+20") as plain decimal.
std::string expand_exponent(std::string_view text) {
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos) return std::string(text);
    std::string sign;
    std::string_view mantissa = text.substr(0, e);
    if (!mantissa.empty() && mantissa.front() == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    int exponent = 0;
    const std::string_view exponent_text = text.substr(e + 1);
    const char* first = exponent_text.data();
    // from_chars does not accept a leading plus sign, so it is stepped over before the exponent is
    // read.
    if (*first == '+') ++first;
    std::from_chars(first, exponent_text.data() + exponent_text.size(), exponent);

    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }
    // The mantissa has one digit before its point, so the point sits after 1 + exponent digits.
    const int point = 1 + exponent;
    const int count = static_cast<int>(digits.size());
    // Example: "1.4e-16" gives digits "14" and point -15, so fifteen zeros follow "0." before the
    // digits.
    if (point <= 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    // Example: "1e+20" gives digits "1" and point 21, so twenty zeros are appended.
    if (point >= count)
        return sign + digits + std::string(static_cast<std::size_t>(point - count), '0');
    // Otherwise the point falls inside the digits: "1.25e+1" gives digits "125", point 2, so
    // "12.5".
    return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
}

}  // namespace

std::string format_volume(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return expand_exponent(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::optional<double> parse_volume(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Trailing text such as "0.5x" gives nullopt, and so do infinity and NaN, which from_chars
    // would otherwise read.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace corvalith::config
