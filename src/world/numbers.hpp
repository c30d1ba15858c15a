// The number syntax of map text.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result.hpp"

namespace corvalith::world {

// A decimal integer with an optional leading "+" or "-", fitting in signed 64 bits. Anything else
// fails with one of: "cannot parse integer from empty string", "invalid digit found in string",
// "number too large to fit in target type", "number too small to fit in target type" (the first
// fault from the left decides).
Result<std::int64_t> parse_integer(std::string_view word);

// A decimal floating-point number: optional sign, digits with an optional fraction, an optional
// exponent ("0.8", "+1", ".5", "2.", "1e-3"). Values too large for a double read as infinite, too
// small as zero. Anything else (including "inf" and "nan") fails with "invalid float literal".
Result<double> parse_decimal(std::string_view word);

}  // namespace corvalith::world
