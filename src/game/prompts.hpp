// The text prompts the in-game keys open, with their callbacks. Every prompt interrupts what is
// being said; an empty text (Escape) cancels.
#pragma once

#include <string>

#include "screens/text_entry.hpp"
#include "shell/state_manager.hpp"

namespace corvalith::game {

using PromptCallback = Result<Transition> (*)(Context&, const std::string&);

// A text entry that interrupts ongoing speech and hands its text to `callback`.
StatePtr text_prompt(std::string prompt, PromptCallback callback, Masked masked = Masked::No);

// "Enter your chat message!": sends a Chat; Escape says "Canceled!".
StatePtr chat_prompt();
// "Enter your admin chat message": sends a Chat of "/at " and the text; Escape says "Canceled".
StatePtr admin_chat_prompt();
// "Enter the URL to stream": starts that internet stream; Escape says "Canceled".
StatePtr stream_url_prompt();

Result<Transition> on_chat(Context& ctx, const std::string& text);
Result<Transition> on_admin_chat(Context& ctx, const std::string& text);
Result<Transition> on_stream_url(Context& ctx, const std::string& text);

}  // namespace corvalith::game
