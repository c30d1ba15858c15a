// One line of text typed by ear: a user name, a password, a chat line, a stream address. The entry
// speaks its prompt on entry, echoes typed characters by name, lets the player move through the
// text, hear it, edit it, copy it and paste into it, and hands the finished text to the callback of
// the flow that created it (Enter hands the text, Escape an empty text: an empty text means
// cancel).
//
// Keys, first branch that applies wins, at most one branch per tick:
//   Control+V paste, Control+C copy, Backspace, Left, Right, Home, End, Delete, Up/Down (the whole
//   text), Enter, Escape, F1 (echo on/off, stored as "input_speak"), then the typed characters.
// Characters typed in a tick in which any key branch ran are dropped. A masked entry (passwords)
// never speaks a character: paste says "Pasted", deletions "Deleted", everything else is silent.
//
// A clipboard that holds no text (or an empty one) at a paste, or that cannot be written at a copy,
// changes nothing and nothing is said.
//
// The entry owns its text; the Context is lent to it for each operation. Event-loop thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "shell/speech.hpp"
#include "shell/state_manager.hpp"

namespace corvalith {

// Receives the entered text (UTF-8), or an empty text when the player pressed Escape.
using TextEntryCallback = std::function<Result<Transition>(Context&, std::string)>;

enum class Masked { No, Yes };

class TextEntry final : public State {
  public:
    // Without a callback the entry ignores Enter and Escape.
    TextEntry(std::optional<std::string> prompt, TextEntryCallback on_done,
              Interrupt interrupt = Interrupt::Yes, Masked masked = Masked::No);

    Result<Transition> update(Context& ctx, std::size_t depth) override;
    Result<> on_enter(Context& ctx) override;

    std::string text() const;  // UTF-8
    std::size_t cursor() const { return cursor_; }

  private:
    // Each returns whether its key was pressed this tick (the branch applied), or an error.
    Result<bool> paste(Context& ctx);
    Result<bool> copy(Context& ctx);
    Result<bool> backspace(Context& ctx);
    Result<bool> delete_forward(Context& ctx);
    Result<bool> move(Context& ctx);
    Result<bool> read_all(Context& ctx);
    Result<bool> toggle_echo(Context& ctx);
    Result<> type(Context& ctx);

    Result<> say(Context& ctx, const std::string& text);
    // Speaks the character at the cursor, or "blank" at the end (nothing when masked).
    Result<> say_at_cursor(Context& ctx);
    Result<> say_deleted(Context& ctx, char32_t c);
    void insert(char32_t c);

    std::size_t cursor_ = 0;
    TextEntryCallback on_done_;
    std::optional<std::string> prompt_;
    std::u32string text_;
    Interrupt interrupt_;
    Masked masked_;
};

}  // namespace corvalith
