/*
 * Runs a spoken menu screen with optional looping music. on_enter announces the title and the item
 * count, then starts the music and applies any stored volume. update handles keys in a fixed order
 * and hands Enter to the selected item's action, passing the menu itself. Pausing stops and
 * rewinds the music; resuming plays it again. No item is selected until the first arrow press.
 */
#include "screens/menu.hpp"

#include "config/stored_volume.hpp"
#include "core/log.hpp"
#include "shell/context.hpp"

namespace corvalith {
namespace {

constexpr const char* kMoveSound = "sounds/menus/main/move.mp3";
constexpr const char* kEnterSound = "sounds/menus/main/enter.mp3";
constexpr const char* kVolumeKey = "menu_music_volume";

}  // namespace

Menu::Menu(std::string title, std::vector<MenuItem> items, std::optional<std::string> music_path)
    : title_(std::move(title)), items_(std::move(items)), music_path_(std::move(music_path)) {}

std::string Menu::entry_announcement(const std::string& title, std::size_t count) {
    // With the title "Main" and 4 items this gives "Main Menu. 4 items".
    return title + " Menu. " + std::to_string(count) + " item" + (count >= 2 ? "s" : " ");
}

std::string Menu::item_announcement(const std::string& label, std::size_t index,
                                    std::size_t count) {
    return label + ". " + std::to_string(index + 1) + " of " + std::to_string(count);
}

Result<> Menu::on_enter(Context& ctx) {
    TRY(ctx.speech.speak(entry_announcement(title_, items_.size()), Interrupt::Yes));
    if (!music_path_) return ok();
    TRY_ASSIGN(audio::Sound music, ctx.sound->play(*music_path_, audio::Looping::Yes));
    music_ = std::move(music);
    // A stored volume goes through set_music_volume, which also writes it back to the settings.
    if (auto volume = config::stored_volume(ctx.settings, kVolumeKey, *log::get("menu")))
        return set_music_volume(*volume, ctx);
    return ok();
}

Result<> Menu::set_music_volume(double value, Context& ctx) {
    if (!music_) return ok();
    TRY(music_->set_gain(value));
    ctx.settings.set(kVolumeKey, config::format_volume(value));
    return ok();
}

Result<> Menu::on_pause(Context&) {
    // Rewound, so the music starts over when the menu is back on top.
    if (!music_) return ok();
    TRY(music_->pause());
    return music_->set_playback_position(0);
}

Result<> Menu::on_resume(Context&) {
    if (!music_) return ok();
    return music_->play();
}

Result<> Menu::move_to(Context& ctx, std::size_t index) {
    TRY(ctx.speech.speak(item_announcement(items_[index].label, index, items_.size()),
                         Interrupt::Yes));
    // selection_ changes only after both the announcement and the move sound have succeeded.
    TRY(ctx.sound->play(kMoveSound, audio::Looping::No));
    selection_ = index;
    return ok();
}

Result<> Menu::adjust_music_volume(Context& ctx) {
    if (!music_) return ok();
    const InputSnapshot& input = ctx.input;
    TRY_ASSIGN(double gain, music_->gain());
    // The volume moves in steps of 0.1 inside these bounds: at 0.5 Page Down sets 0.4, and at 1.0
    // Page Up does nothing.
    if (input.key_pressed_repeat(key::PageDown) && gain > 0.1)
        return set_music_volume(gain - 0.1, ctx);
    if (input.key_pressed_repeat(key::PageUp) && gain < 1.0)
        return set_music_volume(gain + 0.1, ctx);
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
        // Enter before any arrow press, or on an item without an action, plays no sound and does
        // nothing.
        if (!selection_ || !items_[*selection_].action) return Transition::none();
        TRY(ctx.sound->play(kEnterSound, audio::Looping::No));
        const MenuItem& item = items_[*selection_];
        return item.action(item, ctx, *this);
    }
    // The volume keys are read only in ticks where Enter did not return first.
    TRY(adjust_music_volume(ctx));
    return Transition::none();
}

}  // namespace corvalith
