// The main menu that start-up builds: "Login", "Login as", "create account", "Exit".
#pragma once

#include <memory>

#include "screens/menu.hpp"

namespace corvalith {

std::unique_ptr<Menu> make_main_menu();

}  // namespace corvalith
