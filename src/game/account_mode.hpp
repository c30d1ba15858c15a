// Which account flow a game screen runs once the transport is up: the main menu's "create
// account", "Login" and "Login as".
#pragma once

#include <cstdint>

namespace corvalith {

enum class AccountMode : std::uint8_t { CreateAccount = 0, Login = 1, LoginAs = 2 };

}  // namespace corvalith
