/*
 * Builds a session whose local player has no name and adds a "chat" buffer. replace_map installs a
 * new map only after its ambiences have started.
 */
#include "game/session.hpp"

#include "shell/context.hpp"

namespace corvalith::game {

Session::Session(AccountMode account_mode, const Clock& session_clock)
    : me(session_clock, ""), mode(account_mode), clock(&session_clock) {
    buffers.add_buffer("chat");
}

Result<> Session::replace_map(world::Map map, Context& ctx) {
    TRY_ASSIGN(AmbiencePlayer started, AmbiencePlayer::start(map, *ctx.sound));
    me.map = std::move(map);
    ambiences = std::move(started);
    return ok();
}

}  // namespace corvalith::game
