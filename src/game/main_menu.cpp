/*
 * Builds the main menu with its music. The three account items each push a fresh GameScreen in
 * their own mode with the context's clock, and Exit pops the menu.
 */
#include "game/main_menu.hpp"

#include "game/game_screen.hpp"
#include "shell/context.hpp"

namespace corvalith {
namespace {

MenuAction open_game(AccountMode mode) {
    // mode is captured by value, so each item keeps its own mode.
    return [mode](const MenuItem&, Context& ctx, Menu&) -> Result<Transition> {
        return Transition::push(std::make_unique<GameScreen>(mode, *ctx.clock));
    };
}

}  // namespace

std::unique_ptr<Menu> make_main_menu() {
    std::vector<MenuItem> items = {
        {open_game(AccountMode::Login), "Login"},
        {open_game(AccountMode::LoginAs), "Login as"},
        {open_game(AccountMode::CreateAccount), "create account"},
        {[](const MenuItem&, Context&, Menu&) -> Result<Transition> { return Transition::pop(1); },
         "Exit"},
    };
    return std::make_unique<Menu>("Main", std::move(items), "sounds/music/main_menu.mp3");
}

}  // namespace corvalith
