#include "server/roster.hpp"

#include <algorithm>

namespace corvalith::server {

Player& Roster::add(Player player) {
    players_.push_back(std::make_unique<Player>(std::move(player)));
    return *players_.back();
}

void Roster::remove(std::string_view name) {
    std::erase_if(players_, [&](const auto& player) { return player->name == name; });
}

Player* Roster::find(std::string_view name) {
    for (auto& player : players_) {
        if (player->name == name) return player.get();
    }
    return nullptr;
}

const Player* Roster::find(std::string_view name) const {
    return const_cast<Roster*>(this)->find(name);
}

Player* Roster::by_peer(PeerId peer) {
    for (auto& player : players_) {
        if (player->peer == peer) return player.get();
    }
    return nullptr;
}

void Roster::to_map(Outbox& out, std::string_view map, const net::Packet& packet,
                    const Player* except) const {
    for (const auto& player : players_) {
        if (player.get() != except && player->peer && player->map == map)
            out.push_back({*player->peer, packet});
    }
}

void Roster::to_all(Outbox& out, const net::Packet& packet, const Player* except) const {
    for (const auto& player : players_) {
        if (player.get() != except && player->peer) out.push_back({*player->peer, packet});
    }
}

void Roster::to_admins(Outbox& out, const net::Packet& packet) const {
    for (const auto& player : players_) {
        if (player->admin && player->peer) out.push_back({*player->peer, packet});
    }
}

void to_player(Outbox& out, const Player& player, net::Packet packet) {
    if (player.peer) out.push_back({*player.peer, std::move(packet)});
}

}  // namespace corvalith::server
