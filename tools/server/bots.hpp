// Bots: players of the server's own, so that someone alone in the world still hears others. Each
// walks to and fro along the floor it stands on, turns at walls and edges, pauses now and then,
// jumps once in a while (a jump sound, five cells up and down, a landing sound) and says something
// in the chat every minute or so. Everything a bot does reaches the people on its map as the
// Moves and Plays a player's client would send.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "server/outbox.hpp"
#include "server/roster.hpp"
#include "server/world.hpp"

namespace corvalith::server {

class Bots {
  public:
    // Adds `count` bots, named "bot1", "bot2", ..., on the start map at its spawn point.
    Bots(int count, const World& world, Roster& roster, Clock::time_point now, std::uint32_t seed);

    void tick(const World& world, Roster& roster, Clock::time_point now, Outbox& out);

  private:
    enum class Phase { Walking, Rising, Sinking };
    struct Bot {
        std::string name;
        int step = 1;  // +1 walks right, -1 left
        Phase phase = Phase::Walking;
        std::int64_t ground = 0;  // the y a jump started from
        Clock::time_point next_step, next_jump, next_chat;
    };

    void walk(Bot& bot, Player& player, const MapInfo& map, Clock::time_point now, Outbox& out,
              const Roster& roster);
    void jump(Bot& bot, Player& player, const MapInfo& map, Clock::time_point now, Outbox& out,
              const Roster& roster);
    void air_tick(Bot& bot, Player& player, const MapInfo& map, Clock::time_point now, Outbox& out,
                  const Roster& roster);
    void chat(Bot& bot, Clock::time_point now, Outbox& out, const Roster& roster);
    Clock::duration between(int low_ms, int high_ms);

    std::vector<Bot> bots_;
    std::mt19937 rng_;
};

}  // namespace corvalith::server
