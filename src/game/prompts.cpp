/*
 * Builds the text-entry screens for chat, admin chat and a stream URL, and handles the text each
 * one returns. Each screen is a TextEntry that interrupts speech and passes the entered text to
 * one of the on_ functions here. Each handler pops one screen whether it succeeds or not. A
 * handler that fails returns its error through TRY and does not pop.
 */
#include "game/prompts.hpp"

#include "audio/stream.hpp"
#include "shell/context.hpp"

namespace corvalith::game {
namespace {

Result<> send_chat(Context& ctx, std::string message) {
    net::Packet packet;
    packet.mutable_chat()->set_message(std::move(message));
    return ctx.connection->send(packet);
}

}  // namespace

StatePtr text_prompt(std::string prompt, PromptCallback callback, Masked masked) {
    // The lambda copies the function pointer and adapts it to TextEntry's callback, which receives
    // the text by value.
    return std::make_unique<TextEntry>(
        std::move(prompt),
        [callback](Context& ctx, std::string entered) { return callback(ctx, entered); },
        Interrupt::Yes, masked);
}

StatePtr chat_prompt() {
    return text_prompt("Enter your chat message!", on_chat);
}

StatePtr admin_chat_prompt() {
    return text_prompt("Enter your admin chat message", on_admin_chat);
}

StatePtr stream_url_prompt() {
    return text_prompt("Enter the URL to stream", on_stream_url);
}

Result<Transition> on_chat(Context& ctx, const std::string& text) {
    if (text.empty()) {
        TRY(ctx.speech.speak("Canceled!", Interrupt::Yes));
        return Transition::pop(1);
    }
    TRY(send_chat(ctx, text));
    return Transition::pop(1);
}

Result<Transition> on_admin_chat(Context& ctx, const std::string& text) {
    if (text.empty()) {
        TRY(ctx.speech.speak("Canceled", Interrupt::Yes));
        return Transition::pop(1);
    }
    // The admin message is an ordinary Chat whose text starts with "/at ". For example, "hi" is
    // sent as "/at hi".
    TRY(send_chat(ctx, "/at " + text));
    return Transition::pop(1);
}

Result<Transition> on_stream_url(Context& ctx, const std::string& text) {
    // start_stream may return a text to speak. When it does, that text is spoken, interrupting
    // speech, before the prompt closes.
    TRY_ASSIGN(auto told, audio::start_stream(*ctx.sound, ctx.stream, ctx.settings, text));
    if (told) TRY(ctx.speech.speak(*told, Interrupt::Yes));
    return Transition::pop(1);
}

}  // namespace corvalith::game
