// The actions and conditions of the in-game key table (key_table.hpp), one small function each.
#pragma once

#include <optional>

#include "game/session.hpp"
#include "shell/state_manager.hpp"

namespace corvalith::game {

// Conditions.
bool always(const Session&, const Context&);
// Each takes both arguments so it fits the key table's Condition type; the unused one goes
// unnamed.
bool control_held(const Session&, const Context& ctx);
bool control_not_held(const Session&, const Context& ctx);
bool shift_held(const Session&, const Context& ctx);
bool shift_not_held(const Session&, const Context& ctx);
bool alt_held(const Session&, const Context& ctx);
bool alt_not_held(const Session&, const Context& ctx);
bool privileged(const Session& session, const Context&);  // admin or development client
// The walking row has no key, so this condition alone decides whether walk runs on a pass.
bool walk_due(const Session& session, const Context&);
// True while ctx.stream holds a stream; the volume actions rely on it.
bool stream_playing(const Session&, const Context& ctx);
bool no_ping_pending(const Session& session, const Context&);

// Requests without content.
Result<> send_command_shift_enter(Session&, Context& ctx);
// Each sends a Packet with only its own member set, empty.
Result<> send_command_h(Session&, Context& ctx);
Result<> send_command_a(Session&, Context& ctx);
Result<> send_command_r(Session&, Context& ctx);
Result<> send_command_f1(Session&, Context& ctx);
Result<> send_command_f2(Session&, Context& ctx);
Result<> send_command_ctrl_slash(Session&, Context& ctx);

// Goes on.
Result<> stop_speech(Session&, Context& ctx);
// Actions returning Result<> fit the GoesOn alternative, so the rows after them are still
// examined.
Result<> teleport(Session& session, Context& ctx);
Result<> draw_pistol(Session&, Context& ctx);
Result<> draw_machinegun(Session&, Context& ctx);
Result<> draw_grenade_launcher(Session&, Context& ctx);
// For an automatic weapon, this also sets session.firing, so the game screen's tick sends StopFire
// once Space goes up or the screen is covered.
Result<> fire(Session& session, Context& ctx);
Result<> where_is_tracked(Session& session, Context& ctx);
Result<> copy_message(Session& session, Context& ctx);
Result<> describe_here(Session& session, Context& ctx);
Result<> jump(Session& session, Context& ctx);
Result<> walk(Session& session, Context& ctx);
Result<> stream_volume_down(Session&, Context& ctx);
Result<> stream_volume_up(Session&, Context& ctx);
Result<> toggle_beacons(Session&, Context& ctx);
Result<> cycle(Session&, Context& ctx);
// Sends Ping, then marks a ping pending with its start time and says "Pinging".
Result<> ping(Session& session, Context& ctx);

// Ends.
Result<Transition> open_stream_prompt(Session&, Context& ctx);
Result<Transition> open_tracking_menu(Session& session, Context& ctx);
Result<Transition> open_admin_chat(Session&, Context&);
// Pushes a Yes/No menu: Yes sends Close and switches to the closing screen; No speaks "Canceled."
// and pops the menu.
Result<Transition> open_exit_question(Session&, Context&);
Result<Transition> open_chat(Session&, Context&);
// Even a None result ends the pass, so the keys of later rows wait for another tick.
Result<Transition> review_messages_back(Session& session, Context& ctx);
Result<Transition> review_messages_forward(Session& session, Context& ctx);
Result<Transition> review_buffers_back(Session& session, Context& ctx);
Result<Transition> review_buffers_forward(Session& session, Context& ctx);

// Turning: ends (with None) when the player already faces that way.
Result<std::optional<Transition>> turn_down(Session& session, Context& ctx);
Result<std::optional<Transition>> turn_right(Session& session, Context& ctx);
Result<std::optional<Transition>> turn_left(Session& session, Context& ctx);
Result<std::optional<Transition>> turn_up(Session& session, Context& ctx);

}  // namespace corvalith::game
