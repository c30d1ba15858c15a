// What the game does with each server message. `handle_message` decodes one received payload and
// dispatches its member to the handler of its theme; a handler that returns a Transition other than
// None ends the game screen's tick with it.
//
// Server data outside what the game can represent (a negative direction, a negative MoveClient
// coordinate, a Play position beyond signed 32 bits, a map text the parser refuses, a sound name
// that would leave the sound bank) makes the game ignore that one message with a warning in the
// log; it never ends the program.
#pragma once

#include <cstdint>
#include <span>

#include "game/session.hpp"
#include "net/codec.hpp"
#include "shell/state_manager.hpp"

namespace corvalith::game {

namespace packets = network::packets;

// Decodes `payload` (undecodable payloads and packets without a member are dropped silently),
// traces it as a "recv" event and handles it.
Result<Transition> handle_message(Session& session, Context& ctx,
                                  std::span<const std::uint8_t> payload);

// The dispatch: one switch over the member, no default.
Result<Transition> handle_packet(Session& session, Context& ctx, const net::Packet& packet);

// Session: the account's answers and the end of the connection.
Result<Transition> on_connected(Session& session, Context& ctx, const packets::Connected& m);
Result<Transition> on_account_created(Session& session);
Result<Transition> on_close(Context& ctx);
Result<Transition> on_error(const packets::Error& m);

// Players.
Result<Transition> on_online(Session& session, Context& ctx, const packets::Online& m);
Result<Transition> on_offline(Session& session, Context& ctx, const packets::Offline& m);
Result<Transition> on_move(Session& session, const packets::Move& m);
Result<Transition> on_move_client(Session& session, const packets::MoveClient& m);

// Sounds.
Result<Transition> on_play(Session& session, Context& ctx, const packets::Play& m);

// Text.
Result<Transition> on_chat(Session& session, Context& ctx, const packets::Chat& m);
Result<Transition> on_buffer(Session& session, Context& ctx, const packets::Buffer& m);
Result<Transition> on_say(Context& ctx, const packets::Say& m);

// State.
Result<Transition> on_pong(Session& session, Context& ctx);
Result<Transition> on_weapon_data(Session& session, const packets::WeaponData& m);
Result<Transition> on_parse_map(Session& session, Context& ctx, const packets::ParseMap& m);

// Whether a sound name from the server stays inside the sound bank once "sounds/" is put before it:
// not absolute, and without a ".." component.
bool inside_sound_bank(const std::string& sound);

// A sound the server names, as a path under "sounds/" that exists; nullopt (with the warning "Tried
// to play a sound that does not exist, <path>") when there is no such file or the name would leave
// the sound bank (absolute, or with a ".." component).
std::optional<std::string> server_sound_path(const std::string& sound);

}  // namespace corvalith::game
