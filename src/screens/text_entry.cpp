/*
 * Edits one line of text stored as UTF-32 code points, so the cursor counts characters rather than
 * bytes; the text becomes UTF-8 only for speech, the clipboard and the callback. update tries each
 * key branch in turn and stops at the first that applies. Only when none applies do Enter, Escape,
 * the echo toggle and finally the typed characters get a turn. All speech goes through say, which
 * uses the interrupt mode given at construction. cursor_ stays within 0..text_.size(), where the
 * end means after the last character.
 */
#include "screens/text_entry.hpp"

#include <initializer_list>

#include "core/log.hpp"
#include "screens/character_name.hpp"
#include "shell/context.hpp"

namespace corvalith {
namespace {

constexpr const char* kEchoKey = "input_speak";

// Clipboard trouble is ordinary (another program owns it, it holds an image): it is noted in the
// log, never with the text itself, which may be a password.
void note(const char* what) {
    log::get("input")->debug("{}", what);
}

}  // namespace

TextEntry::TextEntry(std::optional<std::string> prompt, TextEntryCallback on_done,
                     Interrupt interrupt, Masked masked)
    : on_done_(std::move(on_done)),
      prompt_(std::move(prompt)),
      interrupt_(interrupt),
      masked_(masked) {}

std::string TextEntry::text() const {
    return utf32_to_utf8(text_);
}

Result<> TextEntry::on_enter(Context& ctx) {
    if (!prompt_) return ok();
    return say(ctx, *prompt_);
}

Result<Transition> TextEntry::update(Context& ctx, std::size_t depth) {
    if (depth != 0) return Transition::none();
    using Branch = Result<bool> (TextEntry::*)(Context&);
    // The member-function pointers are tried in order, and the first that returns true ends the
    // tick, so characters typed in that tick are never inserted.
    for (Branch branch : {&TextEntry::paste, &TextEntry::copy, &TextEntry::backspace,
                          &TextEntry::move, &TextEntry::delete_forward, &TextEntry::read_all}) {
        TRY_ASSIGN(const bool applied, (this->*branch)(ctx));
        if (applied) return Transition::none();
    }
    // Without a callback the entry stays on screen and nothing is done.
    if (ctx.input.key_pressed(key::Enter))
        return on_done_ ? on_done_(ctx, text()) : Transition::none();
    if (ctx.input.key_pressed(key::Escape))
        return on_done_ ? on_done_(ctx, std::string()) : Transition::none();
    TRY_ASSIGN(const bool toggled, toggle_echo(ctx));
    // Typed characters are also dropped in a tick where F1 was pressed.
    if (!toggled) TRY(type(ctx));
    return Transition::none();
}

Result<bool> TextEntry::paste(Context& ctx) {
    if (!ctx.input.held_control() || !ctx.input.key_pressed(key::letter('v'))) return false;
    std::optional<std::string> pasted;
    if (ctx.clipboard) pasted = ctx.clipboard->get_text();
    if (!pasted || pasted->empty()) {
        note("Nothing to paste: the clipboard holds no text");
        return true;
    }
    TRY(say(ctx, masked_ == Masked::Yes ? "Pasted" : *pasted + " Pasted"));
    // Line breaks and tabs are inserted as they are: only the keyboard's Enter and Tab are keys
    // here.
    for (char32_t c : utf8_to_utf32(*pasted)) insert(c);
    return true;
}

Result<bool> TextEntry::copy(Context& ctx) {
    if (!ctx.input.held_control() || !ctx.input.key_pressed(key::letter('c'))) return false;
    if (!ctx.clipboard || !ctx.clipboard->set_text(text())) {
        note("Could not copy: the clipboard cannot be written");
        return true;
    }
    TRY(say(ctx, "Copyed"));
    return true;
}

Result<bool> TextEntry::backspace(Context& ctx) {
    if (!ctx.input.key_pressed_repeat(key::Backspace)) return false;
    if (text_.empty() || cursor_ == 0) return true;
    // With "abc" and the cursor at 2, "b" is removed and the cursor moves to 1.
    const char32_t removed = text_[cursor_ - 1];
    text_.erase(cursor_ - 1, 1);
    // Moved back before the announcement, so the cursor stays inside the text even when speech
    // fails.
    --cursor_;
    TRY(say_deleted(ctx, removed));
    return true;
}

Result<bool> TextEntry::move(Context& ctx) {
    const InputSnapshot& input = ctx.input;
    if (input.key_pressed_repeat(key::Left)) {
        // At either end the cursor stays where it is, but the character under it or "blank" is
        // still spoken.
        if (cursor_ > 0) --cursor_;
    } else if (input.key_pressed_repeat(key::Right)) {
        if (cursor_ < text_.size()) ++cursor_;
    } else if (input.key_pressed_repeat(key::Home)) {
        cursor_ = 0;
    } else if (input.key_pressed_repeat(key::End)) {
        cursor_ = text_.size();
    } else {
        return false;
    }
    TRY(say_at_cursor(ctx));
    return true;
}

Result<bool> TextEntry::delete_forward(Context& ctx) {
    if (!ctx.input.key_pressed_repeat(key::Delete)) return false;
    // The cursor does not move; the next character slides under it.
    if (cursor_ >= text_.size()) return true;
    const char32_t removed = text_[cursor_];
    text_.erase(cursor_, 1);
    TRY(say_deleted(ctx, removed));
    return true;
}

Result<bool> TextEntry::read_all(Context& ctx) {
    const InputSnapshot& input = ctx.input;
    if (!input.key_pressed_repeat(key::Up) && !input.key_pressed_repeat(key::Down)) return false;
    // A masked entry still consumes Up and Down, so the later branches never see them.
    if (masked_ == Masked::No) TRY(say(ctx, text()));
    return true;
}

Result<bool> TextEntry::toggle_echo(Context& ctx) {
    if (!ctx.input.key_pressed(key::F1)) return false;
    // The echo setting is global and saved with the settings; its messages always interrupt.
    if (ctx.settings.contains(kEchoKey)) {
        ctx.settings.remove(kEchoKey);
        TRY(ctx.speech.speak("Typed character speak on", Interrupt::Yes));
    } else {
        ctx.settings.set(kEchoKey, "");
        TRY(ctx.speech.speak("Typed character speak off", Interrupt::Yes));
    }
    return true;
}

Result<> TextEntry::type(Context& ctx) {
    for (char32_t c : ctx.input.typed_text()) {
        // Typed tabs are skipped, while pasted ones are inserted.
        if (c == U'\t') continue;
        insert(c);
        if (masked_ == Masked::No && !ctx.settings.contains(kEchoKey))
            TRY(say(ctx, character_name(c)));
    }
    return ok();
}

Result<> TextEntry::say(Context& ctx, const std::string& text) {
    return ctx.speech.speak(text, interrupt_);
}

Result<> TextEntry::say_at_cursor(Context& ctx) {
    if (masked_ == Masked::Yes) return ok();
    return say(ctx, cursor_ < text_.size() ? character_name(text_[cursor_]) : kEndOfTextName);
}

Result<> TextEntry::say_deleted(Context& ctx, char32_t c) {
    return say(ctx, masked_ == Masked::Yes ? "Deleted" : character_name(c) + " Deleted");
}

void TextEntry::insert(char32_t c) {
    text_.insert(cursor_, 1, c);
    ++cursor_;
}

}  // namespace corvalith
