/*
 * Implements the conditions and actions that the key table calls. Conditions only read held
 * modifiers, session flags or whether a stream exists. Most actions build one net::Packet, set a
 * single member and send it through ctx.connection; others speak, change session or settings
 * state, or push a prompt. Every failure travels back through TRY, so a step after a failed send
 * or speech does not happen: ping, for example, marks nothing pending when its send fails.
 */
#include "game/key_actions.hpp"

#include "audio/stream.hpp"
#include "game/effects.hpp"
#include "game/prompts.hpp"
#include "shell/context.hpp"

namespace corvalith::game {
namespace {

// member points to one of Packet's mutable_ accessors; calling it sets that member, empty, so one
// template serves every request without content.
template <auto member>
Result<> send_empty(Context& ctx) {
    net::Packet packet;
    (packet.*member)();
    return ctx.connection->send(packet);
}

Result<> draw(Context& ctx, const char* weapon) {
    net::Packet packet;
    // The weapon travels as its name, one of the three strings that the draw_ actions pass.
    packet.mutable_draw()->set_weapon(weapon);
    return ctx.connection->send(packet);
}

// Turning to `direction`: ends the handler when the player already faces it; otherwise the turn
// sound, the new facing, and a Move carrying only the direction.
Result<std::optional<Transition>> turn(Session& session, Context& ctx, std::uint64_t direction) {
    // An engaged None ends the key pass: no sound, no packet, and no later row runs this tick.
    if (session.me.direction == direction) return std::optional<Transition>(Transition::none());
    // If the sound fails, the facing stays as it was and nothing is sent.
    TRY(play_once(ctx, "sounds/player/turn.mp3"));
    session.me.direction = direction;
    net::Packet packet;
    auto& move = *packet.mutable_move();
    move.set_who("");
    move.set_map("");
    move.set_direction(static_cast<std::int64_t>(direction));
    TRY(ctx.connection->send(packet));
    // An empty optional lets the pass go on to the next rows.
    return std::optional<Transition>();
}

}  // namespace

// Each condition takes both session and context to match the table's Condition pointer type, even
// when one is unused.
bool always(const Session&, const Context&) {
    return true;
}
bool control_held(const Session&, const Context& ctx) {
    return ctx.input.held_control();
}
bool control_not_held(const Session&, const Context& ctx) {
    return !ctx.input.held_control();
}
bool shift_held(const Session&, const Context& ctx) {
    return ctx.input.held_shift();
}
bool shift_not_held(const Session&, const Context& ctx) {
    return !ctx.input.held_shift();
}
bool alt_held(const Session&, const Context& ctx) {
    return ctx.input.held_alt();
}
bool alt_not_held(const Session&, const Context& ctx) {
    return !ctx.input.held_alt();
}
bool privileged(const Session& session, const Context&) {
    return session.me.admin || session.me.dev;
}
bool walk_due(const Session& session, const Context&) {
    return session.me.walk_due();
}
// Gates the F5 and F6 rows, whose actions dereference ctx.stream without checking it.
bool stream_playing(const Session&, const Context& ctx) {
    return ctx.stream.has_value();
}
// Keeps F3 from starting a second ping while session.ping_pending is set.
bool no_ping_pending(const Session& session, const Context&) {
    return !session.ping_pending;
}

Result<> send_command_shift_enter(Session&, Context& ctx) {
    return send_empty<&net::Packet::mutable_command_shift_enter>(ctx);
}
Result<> send_command_h(Session&, Context& ctx) {
    return send_empty<&net::Packet::mutable_command_h>(ctx);
}
Result<> send_command_a(Session&, Context& ctx) {
    return send_empty<&net::Packet::mutable_command_a>(ctx);
}
Result<> send_command_r(Session&, Context& ctx) {
    return send_empty<&net::Packet::mutable_command_r>(ctx);
}
Result<> send_command_f1(Session&, Context& ctx) {
    return send_empty<&net::Packet::mutable_command_f1>(ctx);
}
Result<> send_command_f2(Session&, Context& ctx) {
    return send_empty<&net::Packet::mutable_command_f2>(ctx);
}
Result<> send_command_ctrl_slash(Session&, Context& ctx) {
    return send_empty<&net::Packet::mutable_command_ctrl_slash>(ctx);
}

Result<> stop_speech(Session&, Context& ctx) {
    return ctx.speech.stop();
}

Result<> teleport(Session& session, Context& ctx) {
    const world::PlayerState& me = session.me;
    // The map may yield no request, one or several, chosen with ctx.rng; each goes as its own
    // Teleport packet, and a failed send leaves the earlier ones sent and skips the rest.
    for (const world::TeleportRequest& request : me.map.teleport_from(me.x, me.y, ctx.rng)) {
        net::Packet packet;
        auto& teleport = *packet.mutable_teleport();
        teleport.set_x(request.x);
        teleport.set_y(request.y);
        teleport.set_map(request.map);
        TRY(ctx.connection->send(packet));
    }
    return ok();
}

Result<> draw_pistol(Session&, Context& ctx) {
    return draw(ctx, "pistol");
}
Result<> draw_machinegun(Session&, Context& ctx) {
    return draw(ctx, "machinegun");
}
Result<> draw_grenade_launcher(Session&, Context& ctx) {
    return draw(ctx, "grenade_launcher");
}

Result<> fire(Session& session, Context& ctx) {
    // Only an automatic weapon keeps firing until Space goes up (the tick then sends StopFire).
    if (session.automatic) session.firing = true;
    return send_empty<&net::Packet::mutable_fire>(ctx);
}

Result<> copy_message(Session& session, Context& ctx) {
    return session.buffers.copy_current(ctx);
}

Result<> describe_here(Session& session, Context& ctx) {
    return ctx.speech.speak(session.me.describe_here(), Interrupt::Yes);
}

Result<> jump(Session& session, Context& ctx) {
    // Holds only the jump's events, which are performed at once.
    world::Events events;
    session.me.jump(events);
    return perform(events, ctx);
}

Result<> walk(Session& session, Context& ctx) {
    const InputSnapshot& input = ctx.input;
    // Arrow keys and Alt count as held right now, not as pressed this tick; the walk_due row lets
    // this run without any key going down.
    const world::HeldKeys held{input.key_held(key::Left), input.key_held(key::Right),
                               input.key_held(key::Up), input.key_held(key::Down),
                               input.held_alt()};
    world::Events events;
    session.me.walk(held, events);
    return perform(events, ctx);
}

Result<> stream_volume_down(Session&, Context& ctx) {
    // Precondition: a stream exists, which the stream_playing row condition ensures.
    return audio::stream_volume_down(*ctx.stream, ctx.settings);
}
Result<> stream_volume_up(Session&, Context& ctx) {
    return audio::stream_volume_up(*ctx.stream, ctx.settings);
}

Result<> toggle_beacons(Session&, Context& ctx) {
    // A present setting means beacons are off, so this turns them on by removing it; the
    // announcement comes first, and if speaking fails the setting does not change.
    if (ctx.settings.contains("beacon")) {
        TRY(ctx.speech.speak("Beacons on", Interrupt::Yes));
        ctx.settings.remove("beacon");
        return ok();
    }
    TRY(ctx.speech.speak("Beacons off", Interrupt::Yes));
    ctx.settings.set("beacon", "");
    return ok();
}

Result<> cycle(Session&, Context& ctx) {
    net::Packet packet;
    // Shift held sends direction 0; otherwise 1.
    packet.mutable_cycle()->set_direction(ctx.input.held_shift() ? 0 : 1);
    return ctx.connection->send(packet);
}

Result<> ping(Session& session, Context& ctx) {
    TRY(send_empty<&net::Packet::mutable_ping>(ctx));
    // Marked only after the send succeeded; the start time comes from ctx.clock.
    session.ping_pending = true;
    session.ping_started = ctx.clock->now();
    return ctx.speech.speak("Pinging", Interrupt::Yes);
}

Result<Transition> open_stream_prompt(Session&, Context& ctx) {
    // The playing stream stops at once, even if the player then cancels the prompt.
    ctx.stream.reset();
    return Transition::push(stream_url_prompt());
}

Result<Transition> open_admin_chat(Session&, Context&) {
    return Transition::push(admin_chat_prompt());
}

Result<Transition> open_chat(Session&, Context&) {
    return Transition::push(chat_prompt());
}

Result<Transition> review_messages_back(Session& session, Context& ctx) {
    // Shift jumps to the first message; without Shift, one step back.
    TRY(ctx.input.held_shift() ? session.buffers.first_message(ctx)
                               : session.buffers.previous_message(ctx));
    return Transition::none();
}
Result<Transition> review_messages_forward(Session& session, Context& ctx) {
    TRY(ctx.input.held_shift() ? session.buffers.last_message(ctx)
                               : session.buffers.next_message(ctx));
    return Transition::none();
}
Result<Transition> review_buffers_back(Session& session, Context& ctx) {
    TRY(ctx.input.held_shift() ? session.buffers.first_buffer(ctx)
                               : session.buffers.previous_buffer(ctx));
    return Transition::none();
}
Result<Transition> review_buffers_forward(Session& session, Context& ctx) {
    TRY(ctx.input.held_shift() ? session.buffers.last_buffer(ctx)
                               : session.buffers.next_buffer(ctx));
    return Transition::none();
}

Result<std::optional<Transition>> turn_down(Session& session, Context& ctx) {
    // Facing numbers as stored in session.me.direction: right 0, left 1, up 2, down 3.
    return turn(session, ctx, 3);
}
Result<std::optional<Transition>> turn_right(Session& session, Context& ctx) {
    return turn(session, ctx, 0);
}
Result<std::optional<Transition>> turn_left(Session& session, Context& ctx) {
    return turn(session, ctx, 1);
}
Result<std::optional<Transition>> turn_up(Session& session, Context& ctx) {
    return turn(session, ctx, 2);
}

}  // namespace corvalith::game
