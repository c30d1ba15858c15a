/*
 * Performs each world event in order: it asks world::effect_of for the effect, speaks its text,
 * plays its sound, then sends the Move and Play packets it calls for. The first failing step ends
 * the whole run, so later events and later steps are skipped.
 */
#include "game/effects.hpp"

#include "shell/context.hpp"
#include "world/effects.hpp"

namespace corvalith::game {
namespace {

Result<> play_sound(const world::Effect& effect, const world::Event& event, Context& ctx) {
    if (effect.sound.empty()) return ok();
    // Only AtEventCell places the sound in the world; every other placement plays it without a
    // position.
    if (effect.placement == world::Placement::AtEventCell) {
        // The rules report a positional sound only at a cell that fits in 32 bits.
        return play_once_at(ctx, effect.sound, static_cast<std::int32_t>(event.x),
                            static_cast<std::int32_t>(event.y));
    }
    return play_once(ctx, effect.sound);
}

net::Packet move_packet(const world::MoveFields& fields) {
    net::Packet packet;
    auto& move = *packet.mutable_move();
    // "who" and "map" are set empty, and only the optional fields the effect provides are filled.
    move.set_who("");
    move.set_map("");
    // The direction enumerator goes out as its underlying integer.
    if (fields.direction) move.set_direction(static_cast<std::int64_t>(*fields.direction));
    if (fields.x) move.set_x(*fields.x);
    if (fields.y) move.set_y(*fields.y);
    if (fields.silent) move.set_silent(*fields.silent);
    return packet;
}

net::Packet play_packet(const world::PlayFields& fields) {
    net::Packet packet;
    auto& play = *packet.mutable_play();
    play.set_map(fields.map);
    play.set_sound(fields.sound);
    play.set_who("");
    play.set_x(fields.x);
    play.set_y(fields.y);
    return packet;
}

Result<> perform_one(const world::Event& event, Context& ctx) {
    // The effect may depend on ctx.rng, so the same event can give different effects.
    const world::Effect effect = world::effect_of(event, ctx.rng);
    // Interrupting speech cuts off whatever was still being spoken.
    if (!effect.speech.empty()) TRY(ctx.speech.speak(effect.speech, Interrupt::Yes));
    TRY(play_sound(effect, event, ctx));
    if (effect.move) TRY(ctx.connection->send(move_packet(*effect.move)));
    if (effect.play) TRY(ctx.connection->send(play_packet(*effect.play)));
    return ok();
}

}  // namespace

Result<> play_once(Context& ctx, const std::string& path) {
    TRY_ASSIGN(auto sound, ctx.sound->play(path, Looping::No));
    // Releasing the handle detaches it, so the sound plays to its end instead of stopping when
    // `sound` goes out of scope.
    sound.release();
    return ok();
}

Result<> play_once_at(Context& ctx, const std::string& path, std::int32_t x, std::int32_t y) {
    TRY_ASSIGN(auto sound, ctx.sound->play_at(path, x, y, Looping::No));
    sound.release();
    return ok();
}

Result<> perform(const world::Events& events, Context& ctx) {
    // The first failing event stops the loop, and the events after it are not performed.
    for (const world::Event& event : events) TRY(perform_one(event, ctx));
    return ok();
}

}  // namespace corvalith::game
