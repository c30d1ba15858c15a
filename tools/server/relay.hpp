// Passing on what a player does: moves and sounds to the others on the same map, chat to everyone
// (or, for "/at ...", to the admins). Only the sender's own player is ever moved or named: the
// `who` and `map` a client writes are not trusted. Each function gives the reason it refused the
// message, or nothing when it was passed on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/codec.hpp"
#include "server/outbox.hpp"
#include "server/roster.hpp"

namespace corvalith::server {

using Refusal = std::optional<std::string>;

// Clients place other players' sounds with 32-bit coordinates, and cells are never negative.
inline constexpr std::int64_t kMaxCoordinate = 2'147'483'647;
inline constexpr std::size_t kMaxChatBytes = 1000;
inline constexpr std::string_view kAdminChatPrefix = "/at ";

bool is_cell_coordinate(std::int64_t value);

// A path under the client's sounds/ folder: "dir/name.mp3", letters, digits, "_", "-" and "."
// only, no empty or "." or ".." segment.
bool is_sound_name(std::string_view sound);

Refusal relay_move(Player& player, const network::packets::Move& move, const Roster& roster,
                   Outbox& out);
Refusal relay_play(const Player& player, const network::packets::Play& play, const Roster& roster,
                   Outbox& out);
Refusal relay_chat(const Player& player, const std::string& message, const Roster& roster,
                   Outbox& out);

}  // namespace corvalith::server
