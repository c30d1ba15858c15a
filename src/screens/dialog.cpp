/*
 * Shows a message one line at a time. The constructor splits the text once. on_enter and every
 * Enter that advances call present, which plays the notification sound and then speaks the line,
 * while the arrows only speak it again. line_ never passes the last index because Enter on the
 * last line pops the dialog.
 */
#include "screens/dialog.hpp"

#include "core/split.hpp"
#include "shell/context.hpp"

namespace corvalith {
namespace {

constexpr const char* kDialogSound = "sounds/notifications/dialog.mp3";

}  // namespace

Dialog::Dialog(std::string message) : lines_(split_lines(message)) {}

std::vector<std::string> Dialog::split_lines(const std::string& message) {
    const auto parts = split_at(message, "\n");
    return {parts.begin(), parts.end()};
}

Result<> Dialog::on_enter(Context& ctx) {
    return present(ctx);
}

Result<Transition> Dialog::update(Context& ctx, std::size_t depth) {
    if (depth != 0) return Transition::none();
    const InputSnapshot& input = ctx.input;
    if (input.key_pressed_repeat(key::Left) || input.key_pressed_repeat(key::Right) ||
        input.key_pressed_repeat(key::Up) || input.key_pressed_repeat(key::Down))
        TRY(speak_line(ctx));
    if (input.key_pressed(key::Enter)) {
        if (line_ + 1 >= lines_.size()) return Transition::pop(1);
        ++line_;
        TRY(present(ctx));
    }
    return Transition::none();
}

Result<> Dialog::present(Context& ctx) {
    // Fire and forget: the sound is released at once and plays to its end.
    TRY(ctx.sound->play(kDialogSound, audio::Looping::No));
    return speak_line(ctx);
}

Result<> Dialog::speak_line(Context& ctx) {
    return ctx.speech.speak(lines_[line_], Interrupt::Yes);
}

}  // namespace corvalith
