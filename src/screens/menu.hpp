// A vertical list of choices, spoken: arrows move with wrap-around and announce "<label>. <n> of
// <count>", Enter runs the item's action, Escape or a close request pops the menu, Control stops
// speech. A menu may carry looping music whose volume Page Up / Page Down change and the settings
// remember under "menu_music_volume".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound.hpp"
#include "shell/state_manager.hpp"

namespace corvalith {

class Menu;
struct MenuItem;

using MenuAction = std::function<Result<Transition>(const MenuItem&, Context&, Menu&)>;

struct MenuItem {
    MenuAction action;  // may be empty: the item then does nothing
    std::string label;
};

class Menu final : public State {
  public:
    Menu(std::string title, std::vector<MenuItem> items,
         std::optional<std::string> music_path = std::nullopt);

    Result<Transition> update(Context& ctx, std::size_t depth) override;
    Result<> on_enter(Context& ctx) override;
    Result<> on_pause(Context& ctx) override;
    Result<> on_resume(Context& ctx) override;

    // Sets the music's gain and remembers it under "menu_music_volume"; nothing without music.
    Result<> set_music_volume(double value, Context& ctx);

    std::optional<std::size_t> selection() const { return selection_; }
    // The playing music, when the menu has some.
    const audio::Sound* music() const { return music_ ? &*music_ : nullptr; }
    const std::vector<MenuItem>& items() const { return items_; }

    // "Main Menu. 4 items" for the main menu.
    static std::string entry_announcement(const std::string& title, std::size_t count);
    // "Login. 1 of 4".
    static std::string item_announcement(const std::string& label, std::size_t index,
                                         std::size_t count);

  private:
    Result<> move_to(Context& ctx, std::size_t index);
    Result<> adjust_music_volume(Context& ctx);

    std::optional<std::size_t> selection_;
    std::string title_;
    std::vector<MenuItem> items_;
    std::optional<std::string> music_path_;
    std::optional<audio::Sound> music_;
};

}  // namespace corvalith
