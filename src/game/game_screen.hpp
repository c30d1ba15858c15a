// The screen of one visit to the game world. The main menu pushes it with an account mode; its
// on_enter opens the connection, its on_exit drops it (and any internet stream). Its update runs on
// every tick wherever it is on the stack, so server messages keep arriving and being spoken while a
// menu, a text entry or a dialog covers it; keys reach it only when it is on top.
//
// The tick, in order:
//   1. handle the one server message the previous tick's poll received (once), which may end the
//      tick with a change of screens;
//   2. the local player's gravity; 3. its presence (zones); 4. the other players' presence on its
//      map (beacons);
//   5. the listener moves to the local player; 6. the map's ambiences play or pause;
//   7. the trigger of an automatic weapon is released when Space goes up or the screen is covered;
//   8. without a connection the tick ends here; 9. the connection is polled once;
//  10. covered, the tick ends here;
//  11. by the connection's phase: the account flow (Up), the in-game keys (LoggedIn), or Escape
//      leaves (any other phase).
//
// A connection that cannot even start (a host that does not resolve, a key that cannot be used) is
// told to the player ("Could not connect to the server", then the reason) and the screen leaves on
// its first tick at the top.
//
// Event-loop thread only; the Context is lent to each operation.
#pragma once

#include "game/session.hpp"
#include "shell/state_manager.hpp"
#include "world/event.hpp"

namespace corvalith {

class GameScreen final : public State {
  public:
    GameScreen(AccountMode mode, const Clock& clock);

    Result<Transition> update(Context& ctx, std::size_t depth) override;
    Result<> on_enter(Context& ctx) override;
    Result<> on_exit(Context& ctx) override;

    game::Session& session() { return session_; }

  private:
    Result<Transition> handle_server_message(Context& ctx);
    Result<> update_motion(Context& ctx);
    Result<> update_own_presence(Context& ctx);
    Result<> update_others_presence(Context& ctx);
    Result<> move_listener(Context& ctx);
    Result<> update_ambiences();
    // Whether the tick goes on.
    Result<bool> release_trigger(Context& ctx, std::size_t depth);
    Result<Transition> act_by_phase(Context& ctx);

    game::Session session_;
    world::Events events_;  // reused by every step that reports world events
    bool connect_failed_ = false;
};

}  // namespace corvalith
