// A message the player must acknowledge, read line by line: each line is announced with the
// notification sound, the arrows repeat the current line without it, Enter moves to the next line
// and closes the dialog on the last one. There is no other way out (no Escape, no close request).
//
// Lines are the pieces between line feeds: a message without one is one line, a trailing line feed
// makes an empty last line, an empty message is one empty line. Carriage returns are kept.
//
// The dialog owns its message; the Context is lent to it for each operation. Event-loop thread
// only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/state_manager.hpp"

namespace corvalith {

class Dialog final : public State {
  public:
    explicit Dialog(std::string message);

    Result<Transition> update(Context& ctx, std::size_t depth) override;
    Result<> on_enter(Context& ctx) override;

    std::size_t line() const { return line_; }
    const std::vector<std::string>& lines() const { return lines_; }

    static std::vector<std::string> split_lines(const std::string& message);

  private:
    // Plays the notification sound once, then speaks the current line.
    Result<> present(Context& ctx);
    Result<> speak_line(Context& ctx);

    std::size_t line_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace corvalith
