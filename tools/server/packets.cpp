/*
 * Builds each outgoing Packet by setting exactly one of its message fields, so a handler answers
 * with one call. Online, MoveClient and Move share one helper that copies the player's name, map,
 * cell and direction.
 */
#include "server/packets.hpp"

namespace corvalith::server {

using net::Packet;

namespace {

// Who and where a player is, in any message that carries it (each has its own type of direction).
template <typename Message>
void place(Message& message, const Player& player) {
    message.set_who(player.name);
    message.set_map(player.map);
    message.set_x(player.x);
    message.set_y(player.y);
    // The player's direction is stored as an integer and cast to whatever type this message's
    // direction() returns, since each message has its own type for it.
    message.set_direction(static_cast<decltype(message.direction())>(player.direction));
}

}  // namespace

Packet say_packet(std::string text) {
    Packet packet;
    packet.mutable_say()->set_text(std::move(text));
    return packet;
}

Packet error_packet(std::string reason) {
    Packet packet;
    packet.mutable_error()->set_reason(std::move(reason));
    return packet;
}

Packet buffer_packet(std::string text, std::string name, std::string sound) {
    Packet packet;
    auto* buffer = packet.mutable_buffer();
    buffer->set_text(std::move(text));
    buffer->set_name(std::move(name));
    buffer->set_sound(std::move(sound));
    return packet;
}

Packet chat_packet(std::string message) {
    Packet packet;
    packet.mutable_chat()->set_message(std::move(message));
    return packet;
}

Packet pong_packet() {
    Packet packet;
    // Calling the mutable accessor with nothing to set is what selects Pong as the content; an
    // untouched Packet would carry no content at all.
    packet.mutable_pong();
    return packet;
}

Packet account_created_packet() {
    Packet packet;
    packet.mutable_account_created();
    return packet;
}

Packet online_packet(const Player& player) {
    Packet packet;
    place(*packet.mutable_online(), player);
    return packet;
}

Packet offline_packet(const std::string& name) {
    Packet packet;
    // Offline carries only the name, with no map or cell.
    packet.mutable_offline()->set_who(name);
    return packet;
}

Packet parse_map_packet(const std::string& text) {
    Packet packet;
    packet.mutable_parse_map()->set_data(text);
    return packet;
}

Packet move_client_packet(const Player& player) {
    Packet packet;
    place(*packet.mutable_move_client(), player);
    return packet;
}

Packet move_packet(const Player& player) {
    Packet packet;
    place(*packet.mutable_move(), player);
    return packet;
}

Packet play_packet(const Player& player, std::string sound, bool self_play) {
    Packet packet;
    auto* play = packet.mutable_play();
    play->set_map(player.map);
    play->set_sound(std::move(sound));
    play->set_who(player.name);
    play->set_x(player.x);
    play->set_y(player.y);
    // self_play is set only when true, so otherwise the field stays unset.
    if (self_play) play->set_self_play(true);
    return packet;
}

}  // namespace corvalith::server
