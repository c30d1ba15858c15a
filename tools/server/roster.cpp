/*
 * Keeps players as owned pointers in arrival order, and finds them by linear scans by name or
 * peer. The sending helpers walk the whole list, skip bots, and append the packet for each player
 * a predicate picks.
 */
#include "server/roster.hpp"

#include <algorithm>

namespace corvalith::server {
namespace {

// Appends the packet for every connected player that `chosen` picks; they all share one copy.
template <typename Chosen>
void to_chosen(const std::vector<std::unique_ptr<Player>>& players, Outbox& out,
               const net::Packet& packet, Chosen chosen) {
    std::shared_ptr<const net::Packet> shared;
    for (const auto& player : players) {
        if (!player->peer || !chosen(*player)) continue;
        // The packet is copied once, at the first recipient, and not at all if there is none;
        // every later recipient shares that copy.
        if (!shared) shared = std::make_shared<const net::Packet>(packet);
        out.push_back({*player->peer, shared});
    }
}

}  // namespace

Player& Roster::add(Player player) {
    players_.push_back(std::make_unique<Player>(std::move(player)));
    return *players_.back();
}

void Roster::remove(std::string_view name) {
    // Removes every player with that name, not only the first. Their Player objects are destroyed
    // here, so any references to them end.
    std::erase_if(players_, [&](const auto& player) { return player->name == name; });
}

Player* Roster::find(std::string_view name) {
    for (auto& player : players_) {
        if (player->name == name) return player.get();
    }
    return nullptr;
}

const Player* Roster::find(std::string_view name) const {
    // The const lookup reuses the non-const scan and returns its result as const.
    return const_cast<Roster*>(this)->find(name);
}

Player* Roster::by_peer(PeerId peer) {
    for (auto& player : players_) {
        // A bot's empty peer never equals a PeerId, so a bot is never found this way.
        if (player->peer == peer) return player.get();
    }
    return nullptr;
}

void Roster::to_map(Outbox& out, std::string_view map, const net::Packet& packet,
                    const Player* except) const {
    to_chosen(players_, out, packet,
              [&](const Player& player) { return &player != except && player.map == map; });
}

void Roster::to_all(Outbox& out, const net::Packet& packet, const Player* except) const {
    to_chosen(players_, out, packet, [&](const Player& player) { return &player != except; });
}

void Roster::to_admins(Outbox& out, const net::Packet& packet) const {
    to_chosen(players_, out, packet, [](const Player& player) { return player.admin; });
}

void to_player(Outbox& out, const Player& player, net::Packet packet) {
    if (player.peer)
        out.push_back({*player.peer, std::make_shared<const net::Packet>(std::move(packet))});
}

}  // namespace corvalith::server
