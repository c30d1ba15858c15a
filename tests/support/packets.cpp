/*
 * Builds each server Packet by filling one message of the packet with the values passed. Fields
 * that are not passed are left unset.
 */
#include "support/packets.hpp"

namespace corvalith::testing {

net::Packet connected(std::vector<ListedPlayer> players, std::optional<bool> admin,
                      std::optional<bool> dev) {
    net::Packet packet;
    auto& m = *packet.mutable_connected();
    // The binding order follows ListedPlayer: name, x, y, direction, map. Each tuple adds one
    // player entry, in list order.
    for (const auto& [name, x, y, direction, map] : players) {
        auto& p = *m.add_players();
        p.set_name(name);
        p.set_x(x);
        p.set_y(y);
        p.set_direction(direction);
        p.set_map(map);
    }
    // admin and dev are set only when given, so a default call sends neither field.
    if (admin) m.set_admin(*admin);
    if (dev) m.set_dev(*dev);
    return packet;
}

// chat, say, offline and parse_map each carry a single string field.
net::Packet chat(const std::string& message) {
    net::Packet packet;
    packet.mutable_chat()->set_message(message);
    return packet;
}

net::Packet say(const std::string& text) {
    net::Packet packet;
    packet.mutable_say()->set_text(text);
    return packet;
}

net::Packet buffer(const std::string& text, const std::string& name, const std::string& sound) {
    net::Packet packet;
    auto& m = *packet.mutable_buffer();
    m.set_text(text);
    m.set_name(name);
    m.set_sound(sound);
    return packet;
}

// x and y are 64-bit and direction is 32-bit, the same types ListedPlayer uses.
net::Packet online(const std::string& who, std::int64_t x, std::int64_t y, std::int32_t direction,
                   const std::string& map) {
    net::Packet packet;
    auto& m = *packet.mutable_online();
    m.set_who(who);
    m.set_x(x);
    m.set_y(y);
    m.set_direction(direction);
    m.set_map(map);
    return packet;
}

net::Packet offline(const std::string& who) {
    net::Packet packet;
    packet.mutable_offline()->set_who(who);
    return packet;
}

net::Packet play(const std::string& sound, const std::string& who, const std::string& map) {
    net::Packet packet;
    auto& m = *packet.mutable_play();
    m.set_sound(sound);
    m.set_who(who);
    m.set_map(map);
    return packet;
}

net::Packet parse_map(const std::string& text) {
    net::Packet packet;
    packet.mutable_parse_map()->set_data(text);
    return packet;
}

}  // namespace corvalith::testing
