// Session messages: the server accepts the player (Connected), confirms a new account
// (AccountCreated), ends the connection (Close) or refuses a request (Error).
#include "core/log.hpp"
#include "game/messages.hpp"
#include "screens/dialog.hpp"
#include "shell/context.hpp"

namespace corvalith::game {
namespace {

// Every listed player is checked before anything changes, so one negative direction refuses the
// whole Connected.
bool directions_valid(const packets::Connected& m) {
    for (const auto& player : m.players())
        if (player.direction() < 0) return false;
    return true;
}

world::PlayerState listed_player(const packets::Player& player, const Clock& clock) {
    world::PlayerState state(clock, player.name());
    state.x = player.x();
    state.y = player.y();
    // The check in directions_valid has already run on every listed player, so this cast keeps the
    // value unchanged.
    state.direction = static_cast<std::uint64_t>(player.direction());
    state.map.set_name(player.map());
    return state;
}

}  // namespace

// A Connected that arrives after the connection closed is ignored. The phase becomes LoggedIn only
// once the list has passed the check. Listed players are appended to any remote players already
// known.
Result<Transition> on_connected(Session& session, Context& ctx, const packets::Connected& m) {
    if (!ctx.connection->is_open()) return Transition::none();
    if (!directions_valid(m)) {
        log::get("game")->warn("Ignored a Connected that lists a player with a negative direction");
        return Transition::none();
    }
    ctx.connection->set_phase(net::NetPhase::LoggedIn);
    for (const auto& player : m.players())
        session.remote_players.push_back(listed_player(player, *session.clock));
    // The admin notice goes to the "misc" buffer before the local player is rebuilt.
    if (m.has_admin() && m.admin()) TRY(session.buffers.add("You are an admin", "misc", ctx));
    // Before any request was answered the settings may hold no user: the player is then nameless.
    world::PlayerState me(*session.clock, ctx.settings.get("user").value_or(""),
                          world::Privileges{m.admin(), m.dev()});
    // The whole local player is replaced, which resets its position and map before DEFAULT_MAP is
    // loaded. If that load fails, the error is returned with the phase already LoggedIn.
    session.me = std::move(me);
    TRY(session.replace_map(world::DEFAULT_MAP, ctx));
    return Transition::none();
}

Result<Transition> on_account_created(Session& session) {
    // AccountCreated means something only while creating an account. In that case a dialog
    // replaces the top screen.
    if (session.mode != AccountMode::CreateAccount) return Transition::none();
    return Transition::replace(
        1, std::make_unique<Dialog>("Account successfully created, Press enter to continue..."));
}

Result<Transition> on_close(Context& ctx) {
    TRY(ctx.speech.speak("Your connection has been closed!", Interrupt::Yes));
    // The notice is spoken first. The phase is written only while the connection is still open.
    if (ctx.connection->is_open()) ctx.connection->set_phase(net::NetPhase::Down);
    return Transition::truncate(1);
}

Result<Transition> on_error(const packets::Error& m) {
    // The server's reason text is shown as-is in a dialog that replaces the top screen.
    return Transition::replace(1, std::make_unique<Dialog>(m.reason()));
}

}  // namespace corvalith::game
