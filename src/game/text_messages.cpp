// Text messages: chat lines, messages for a named buffer, and texts to speak.
#include "core/log.hpp"
#include "game/effects.hpp"
#include "game/messages.hpp"
#include "shell/context.hpp"

namespace corvalith::game {

Result<Transition> on_chat(Session& session, Context& ctx, const packets::Chat& m) {
    // The sound plays first, so a sound failure returns before the message reaches the "chat"
    // buffer.
    TRY(play_once(ctx, "sounds/notifications/chat.mp3"));
    TRY(session.buffers.add(m.message(), "chat", ctx));
    return Transition::none();
}

Result<Transition> on_buffer(Session& session, Context& ctx, const packets::Buffer& m) {
    // A message with no buffer name goes to "misc". A refused sound is only logged, and the text
    // is still added.
    const std::string name = m.name().empty() ? "misc" : m.name();
    if (!m.sound().empty()) {
        const std::string path = "sounds/" + m.sound();
        if (!inside_sound_bank(m.sound())) {
            log::get("game")->warn("Refused the sound {}: outside the sound bank", path);
        } else {
            TRY(play_once(ctx, path));
        }
    }
    TRY(session.buffers.add(m.text(), name, ctx));
    return Transition::none();
}

Result<Transition> on_say(Context& ctx, const packets::Say& m) {
    // Interrupt::No lets this text follow whatever is already being said instead of cutting it
    // off.
    TRY(ctx.speech.speak(m.text(), Interrupt::No));
    return Transition::none();
}

}  // namespace corvalith::game
