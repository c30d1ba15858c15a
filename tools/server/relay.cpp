/*
 * Checks a client's Move, Play or Chat and builds the relayed packet from the sender's own Player,
 * so only that player's name and map go out. A refused message returns its reason and relays
 * nothing; only an over-long chat also tells the sender.
 */
#include "server/relay.hpp"

#include "server/packets.hpp"

namespace corvalith::server {
namespace {

constexpr std::size_t kMaxSoundBytes = 128;

bool is_sound_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

bool is_cell_coordinate(std::int64_t value) {
    return value >= 0 && value <= kMaxCoordinate;
}

bool is_sound_name(std::string_view sound) {
    // For example, "a/b.mp3" passes. "a//b.mp3", "./x.mp3" and "a/../b.mp3" fail on an empty, "."
    // or ".." segment, and "x.wav" fails on its suffix.
    if (sound.empty() || sound.size() > kMaxSoundBytes || !sound.ends_with(".mp3")) return false;
    std::size_t start = 0;
    // After the last segment, end is sound.size(), so start becomes size + 1 and the loop stops. A
    // leading "/" gives an empty first segment and is refused.
    while (start <= sound.size()) {
        const std::size_t end = std::min(sound.find('/', start), sound.size());
        const std::string_view segment = sound.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            if (!is_sound_char(c)) return false;
        }
        start = end + 1;
    }
    return true;
}

Refusal relay_move(Player& player, const network::packets::Move& move, const Roster& roster,
                   Outbox& out) {
    if ((move.has_x() && !is_cell_coordinate(move.x())) ||
        (move.has_y() && !is_cell_coordinate(move.y()))) {
        return "a move outside the map";
    }
    if (move.has_direction() && (move.direction() < 0 || move.direction() > 3))
        return "a move with an unknown direction";
    net::Packet relayed;
    auto* fields = relayed.mutable_move();
    fields->set_who(player.name);
    fields->set_map(player.map);
    // The assignment inside set_x updates the server's Player and the relayed field together. An
    // absent x or y leaves both unchanged, so the relay carries only what the client sent.
    if (move.has_x()) fields->set_x(player.x = move.x());
    if (move.has_y()) fields->set_y(player.y = move.y());
    if (move.has_direction()) {
        player.direction = static_cast<std::int32_t>(move.direction());
        fields->set_direction(move.direction());
    }
    if (move.has_silent()) fields->set_silent(move.silent());
    // The sender is passed as except, so it gets no copy of its own move.
    roster.to_map(out, player.map, relayed, &player);
    return std::nullopt;
}

Refusal relay_play(const Player& player, const network::packets::Play& play, const Roster& roster,
                   Outbox& out) {
    if (!is_sound_name(play.sound())) return "a sound name that is not a sound file";
    if ((play.has_x() && !is_cell_coordinate(play.x())) ||
        (play.has_y() && !is_cell_coordinate(play.y()))) {
        return "a sound outside the map";
    }
    net::Packet relayed = play_packet(player, play.sound(), false);
    // A client sends where the sound happened; without it, it happened where the player is.
    if (play.has_x()) relayed.mutable_play()->set_x(play.x());
    if (play.has_y()) relayed.mutable_play()->set_y(play.y());
    // self_play is false and the sender is excluded, so only the others on the map hear it.
    roster.to_map(out, player.map, relayed, &player);
    return std::nullopt;
}

Refusal relay_chat(const Player& player, const std::string& message, const Roster& roster,
                   Outbox& out) {
    // Unlike the other refusals, this one also sends the sender a Say telling them why.
    if (message.size() > kMaxChatBytes) {
        to_player(out, player, say_packet("That message is too long."));
        return "a chat message of " + std::to_string(message.size()) + " bytes";
    }
    if (message.starts_with(kAdminChatPrefix)) {
        // For example, "/at hello" leaves "hello", relayed as "[admin] name: hello"; "/at   "
        // leaves blank text and is refused.
        const std::string text = message.substr(kAdminChatPrefix.size());
        if (is_blank(text)) return "an empty admin chat message";
        const net::Packet chat = chat_packet("[admin] " + player.name + ": " + text);
        roster.to_admins(out, chat);
        // Anyone may write to the admins; a sender who is not one hears their own line too.
        if (!player.admin) to_player(out, player, chat);
        return std::nullopt;
    }
    if (is_blank(message)) return "an empty chat message";
    // Ordinary chat goes to everyone connected, the sender included.
    roster.to_all(out, chat_packet(player.name + ": " + message));
    return std::nullopt;
}

}  // namespace corvalith::server
