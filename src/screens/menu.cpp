#include "screens/menu.hpp"

#include "shell/context.hpp"

namespace corvalith {

Menu::Menu(std::string title, std::vector<MenuItem> items, std::optional<std::string> music_path)
    : title_(std::move(title)), items_(std::move(items)), music_path_(std::move(music_path)) {}

std::string Menu::entry_announcement(const std::string& title, std::size_t count) {
    return title + " Menu. " + std::to_string(count) + " item" + (count >= 2 ? "s" : " ");
}

std::string Menu::item_announcement(const std::string& label, std::size_t index, std::size_t count) {
    return label + ". " + std::to_string(index + 1) + " of " + std::to_string(count);
}

Result<> Menu::on_enter(Context& ctx) {
    TRY(ctx.speech.speak(entry_announcement(title_, items_.size()), Interrupt::Yes));
    return ok();
}

Result<> Menu::on_pause(Context&) { return ok(); }

Result<> Menu::on_resume(Context&) { return ok(); }

Result<> Menu::move_to(Context& ctx, std::size_t index) {
    TRY(ctx.speech.speak(item_announcement(items_[index].label, index, items_.size()),
                         Interrupt::Yes));
    selection_ = index;
    return ok();
}

Result<Transition> Menu::update(Context& ctx, std::size_t depth) {
    if (depth != 0) return Transition::none();
    const InputSnapshot& input = ctx.input;
    if (input.key_pressed(key::LeftControl) || input.key_pressed(key::RightControl))
        TRY(ctx.speech.stop());
    if (input.close_requested() || input.key_pressed(key::Escape)) return Transition::pop(1);
    // A menu without items has nothing to move to.
    const std::size_t count = items_.size();
    if (count > 0 && input.key_pressed_repeat(key::Down))
        TRY(move_to(ctx, selection_ ? (*selection_ + 1) % count : 0));
    if (count > 0 && input.key_pressed_repeat(key::Up))
        TRY(move_to(ctx, selection_ ? (*selection_ + count - 1) % count : count - 1));
    if (input.key_pressed(key::Enter)) {
        if (!selection_ || !items_[*selection_].action) return Transition::none();
        const MenuItem& item = items_[*selection_];
        return item.action(item, ctx, *this);
    }
    return Transition::none();
}

}  // namespace corvalith
