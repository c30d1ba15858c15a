#include "game/main_menu.hpp"

#include "shell/context.hpp"

namespace corvalith {
namespace {

// Stands in for the game until it can be entered: says so, then leaves.
class NotAvailable final : public State {
  public:
    Result<> on_enter(Context& ctx) override {
        return ctx.speech.speak("Not available yet", Interrupt::Yes);
    }
    Result<Transition> update(Context&, std::size_t depth) override {
        if (depth != 0) return Transition::none();
        return Transition::pop(1);
    }
};

Result<Transition> open_game(const MenuItem&, Context&, Menu&) {
    return Transition::push(std::make_unique<NotAvailable>());
}

}  // namespace

std::unique_ptr<Menu> make_main_menu() {
    std::vector<MenuItem> items = {
        {open_game, "Login"},
        {open_game, "Login as"},
        {open_game, "create account"},
        {[](const MenuItem&, Context&, Menu&) -> Result<Transition> { return Transition::pop(1); },
         "Exit"},
    };
    return std::make_unique<Menu>("Main", std::move(items), "sounds/music/main_menu.mp3");
}

}  // namespace corvalith
