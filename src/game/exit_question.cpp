// Escape in the game: "Are you sure you want to exit?". "Yes" tells the server (Close) and leaves
// 2.5 seconds later through the closing screen; "No" says "Canceled." and goes back to the game.
#include "game/closing_screen.hpp"
#include "game/key_actions.hpp"
#include "screens/menu.hpp"
#include "shell/context.hpp"

namespace corvalith::game {
namespace {

Result<Transition> on_exit_yes(const MenuItem&, Context& ctx, Menu&) {
    net::Packet packet;
    packet.mutable_close();
    TRY(ctx.connection->send(packet));
    return Transition::replace(1, std::make_unique<ClosingScreen>(ctx.clock->now()));
}

Result<Transition> on_exit_no(const MenuItem&, Context& ctx, Menu&) {
    TRY(ctx.speech.speak("Canceled.", Interrupt::Yes));
    return Transition::pop(1);
}

}  // namespace

Result<Transition> open_exit_question(Session&, Context&) {
    std::vector<MenuItem> items = {{on_exit_yes, "Yes"}, {on_exit_no, "No"}};
    return Transition::push(
        std::make_unique<Menu>("Are you sure you want to exit?", std::move(items)));
}

}  // namespace corvalith::game
