// Paths named by the server must stay inside the sound bank.
#pragma once

#include <string_view>

namespace corvalith::world {

// True for a relative path under "sounds/" without any ".." component. Both "/" and "\" count as
// separators, so the same rule holds on Windows.
bool is_inside_sound_bank(std::string_view path);

}  // namespace corvalith::world
