// The window system's error message box, for the panic recorder.
#pragma once

#include <string>

namespace corvalith::platform {

// Shows `text` in a modal error box titled "Error" and returns when it is dismissed.
void show_error_box(const std::string& text);

}  // namespace corvalith::platform
