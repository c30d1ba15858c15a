// The JSON text inside settings.dat. serialise_settings is declared in settings.hpp.
#pragma once

#include <string_view>

#include "config/settings.hpp"
#include "core/result.hpp"

namespace corvalith::config {

// Reads one JSON object whose values are all strings; whitespace around tokens is allowed, text
// after the object is not; a key given twice keeps its last value. The error never quotes the
// text (it holds the saved password).
Result<Settings::Map> parse_settings(std::string_view json);

}  // namespace corvalith::config
