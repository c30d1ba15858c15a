/*
 * Pops itself and the screen below once more than 2499 ms have passed since it was created. It
 * counts only while at depth 0.
 */
#include "game/closing_screen.hpp"

#include "shell/context.hpp"

namespace corvalith::game {

Result<Transition> ClosingScreen::update(Context& ctx, std::size_t depth) {
    if (depth != 0) return Transition::none();
    // Comparing "≤ 2499 ms" means the pop happens on the first update at 2500 ms or later.
    if (ctx.clock->now() - created_ <= std::chrono::milliseconds(2499)) return Transition::none();
    return Transition::pop(2);
}

}  // namespace corvalith::game
