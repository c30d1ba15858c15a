// Builders for the messages the server sends, so that handlers read as what they answer.
#pragma once

#include <string>
#include <string_view>

#include "net/codec.hpp"
#include "server/roster.hpp"

namespace corvalith::server {

net::Packet say_packet(std::string text);
net::Packet error_packet(std::string reason);
// A buffer notice; an empty name files it under the client's "misc" buffer.
net::Packet buffer_packet(std::string text, std::string name, std::string sound);
net::Packet chat_packet(std::string message);
net::Packet pong_packet();
net::Packet account_created_packet();
net::Packet online_packet(const Player& player);
net::Packet offline_packet(const std::string& name);
net::Packet parse_map_packet(const std::string& text);
net::Packet move_client_packet(const Player& player);
// Where a player is now, as the other clients learn it.
net::Packet move_packet(const Player& player);
// A sound of `player`'s at their cell on their map; `self_play` lets their own client play it.
net::Packet play_packet(const Player& player, std::string sound, bool self_play);

}  // namespace corvalith::server
