// The players in the world: people logged in over a connection and the server's own bots, in the
// order they arrived, with where each one is. Addressing helpers append one packet per connected
// recipient to an Outbox. Players are held by pointer, so a Player& stays valid until that player
// is removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "server/arsenal.hpp"
#include "server/outbox.hpp"

namespace corvalith::server {

struct Player {
    std::string name;
    std::optional<PeerId> peer;  // none for a bot
    bool admin = false;
    std::string map;
    std::int64_t x = 0, y = 0;
    std::int32_t direction = 0;  // 0 right, 1 left, 2 up, 3 down
    Clock::time_point since{};   // when they came online
    Arsenal arsenal;
};

class Roster {
  public:
    Player& add(Player player);
    void remove(std::string_view name);

    Player* find(std::string_view name);
    const Player* find(std::string_view name) const;
    Player* by_peer(PeerId peer);

    // In arrival order.
    const std::vector<std::unique_ptr<Player>>& players() const { return players_; }

    // Everyone connected on `map` / everywhere / with admin rights, except `except` when given.
    void to_map(Outbox& out, std::string_view map, const net::Packet& packet,
                const Player* except = nullptr) const;
    void to_all(Outbox& out, const net::Packet& packet, const Player* except = nullptr) const;
    void to_admins(Outbox& out, const net::Packet& packet) const;

  private:
    std::vector<std::unique_ptr<Player>> players_;
};

// Appends a packet for one player, when they are connected (bots are not).
void to_player(Outbox& out, const Player& player, net::Packet packet);

}  // namespace corvalith::server
