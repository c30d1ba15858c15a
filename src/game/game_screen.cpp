/*
 * Implements GameScreen's hooks and its tick. on_enter connects and records a failure in
 * connect_failed_, which update reads to leave. Otherwise update takes at most one server payload,
 * runs the world steps that share events_ (cleared before each), releases the trigger, polls, and
 * only at the top of the stack acts by phase. Any step's error ends the tick through TRY, so the
 * later steps of that tick do not run.
 */
#include "game/game_screen.hpp"

#include "core/log.hpp"
#include "game/account_flow.hpp"
#include "game/effects.hpp"
#include "game/key_table.hpp"
#include "game/messages.hpp"
#include "shell/context.hpp"

namespace corvalith {
namespace {

// The stored "beacon" setting means beacons off; toggle_beacons adds or removes it, and its value
// is never read here.
world::Beacons beacons(const Context& ctx) {
    return ctx.settings.contains("beacon") ? world::Beacons::Off : world::Beacons::On;
}

}  // namespace

GameScreen::GameScreen(AccountMode mode, const Clock& clock) : session_(mode, clock) {}

Result<> GameScreen::on_enter(Context& ctx) {
    TRY(ctx.speech.speak("Connecting...", Interrupt::Yes));
    if (auto connected = ctx.connection->connect(ctx.server); !connected) {
        // An unreachable server is ordinary: say why and go back to the main menu.
        log::get("game")->warn("Could not connect to the server: {}", connected.error().message());
        // Read by update, which pops the screen once it is on top; on_enter itself still succeeds
        // unless speaking fails.
        connect_failed_ = true;
        TRY(ctx.speech.speak("Could not connect to the server", Interrupt::Yes));
        return ctx.speech.speak(connected.error().message(), Interrupt::No);
    }
    // Nobody hears it: the transport is not up yet, so the connection drops it.
    net::Packet hello;
    hello.mutable_hello();
    return ctx.connection->send(hello);
}

Result<> GameScreen::on_exit(Context& ctx) {
    ctx.connection->close();
    ctx.stream.reset();  // releasing the stream stops it at once
    return ok();
}

Result<Transition> GameScreen::update(Context& ctx, std::size_t depth) {
    // A failed screen that is covered waits without handling messages, polling or acting until it
    // is on top again.
    if (connect_failed_) return depth == 0 ? Transition::pop(1) : Transition::none();
    TRY_ASSIGN(Transition handled, handle_server_message(ctx));
    // A message's Transition ends the tick before the world steps run.
    if (!handled.is_none()) return handled;
    TRY(update_motion(ctx));
    TRY(update_own_presence(ctx));
    TRY(update_others_presence(ctx));
    TRY(move_listener(ctx));
    TRY(update_ambiences());
    TRY_ASSIGN(bool goes_on, release_trigger(ctx, depth));
    // False comes only from a release that is due while the connection is closed; either way, a
    // closed connection skips the poll and the phase actions.
    if (!goes_on || !ctx.connection->is_open()) return Transition::none();
    ctx.connection->poll();
    if (depth != 0) return Transition::none();
    return act_by_phase(ctx);
}

Result<Transition> GameScreen::handle_server_message(Context& ctx) {
    // Taking the payload is what makes it handled: a tick that ends before its poll does not see
    // the same message again.
    auto payload = ctx.connection->take_received();
    if (!payload) return Transition::none();
    return game::handle_message(session_, ctx, *payload);
}

Result<> GameScreen::update_motion(Context& ctx) {
    events_.clear();
    session_.me.update_motion(events_);
    return game::perform(events_, ctx);
}

Result<> GameScreen::update_own_presence(Context& ctx) {
    events_.clear();
    session_.me.update_presence(world::Presence::Local, beacons(ctx), events_);
    return game::perform(events_, ctx);
}

Result<> GameScreen::update_others_presence(Context& ctx) {
    events_.clear();
    const world::Beacons setting = beacons(ctx);
    for (world::PlayerState& player : session_.remote_players)
        if (player.map.name() == session_.me.map.name())
            player.update_presence(world::Presence::Remote, setting, events_);
    return game::perform(events_, ctx);
}

Result<> GameScreen::move_listener(Context& ctx) {
    return ctx.sound->set_listener(session_.me.x, session_.me.y);
}

Result<> GameScreen::update_ambiences() {
    return session_.ambiences.update(session_.me.map, session_.me.x, session_.me.y);
}

Result<bool> GameScreen::release_trigger(Context& ctx, std::size_t depth) {
    if (!session_.firing) return true;
    // Space still held at the top keeps firing; covered (depth above 0), the release happens even
    // with Space held.
    if (!ctx.input.key_released(key::Space) && depth == 0) return true;
    // Nothing is sent and firing stays set, so a later tick tries the release again.
    if (!ctx.connection->is_open()) return false;
    net::Packet stop;
    stop.mutable_stop_fire();
    TRY(ctx.connection->send(stop));
    session_.firing = false;
    return true;
}

Result<Transition> GameScreen::act_by_phase(Context& ctx) {
    switch (ctx.connection->phase()) {
        case net::NetPhase::Up:
            return account::first_step(session_.mode, ctx);
        case net::NetPhase::LoggedIn:
            return game::handle_keys(session_, ctx);
        case net::NetPhase::Down:
        case net::NetPhase::Authenticating:
            break;
    }
    // Reached only in Down or Authenticating; once logged in, Escape is a key-table row that asks
    // first.
    if (ctx.input.key_pressed(key::Escape)) return Transition::pop(1);
    return Transition::none();
}

}  // namespace corvalith
