// Windows error codes as text, for messages: what FormatMessageW says, in UTF-8, without the line
// break it ends with ("Access denied."), or "error N" when the system has no text for the code.
#pragma once

#include <string>

namespace corvalith {

std::string system_error_text(unsigned long code);

}  // namespace corvalith
