/*
 * Runs the server's bots from Bots::tick, which is called with the current time. Each bot has
 * timers for its next step, jump and chat, and a phase. While Walking, a due step starts a jump
 * once next_jump has passed, and otherwise walks one cell. While Rising or Sinking, a due step is
 * an air tick that moves one cell. Bots change their Roster entries, looked up by name each tick,
 * and send the changes to the map as Move or Play packets.
 */
#include "server/bots.hpp"

#include <array>
#include <chrono>

#include "server/packets.hpp"

namespace corvalith::server {
namespace {

using std::chrono::milliseconds;

// The client's own pace: a step every 180 ms, a gravity tick every 70 ms, jumps five cells high.
constexpr int kStepMs = 180;
constexpr int kAirTickMs = 70;
constexpr int kJumpHeight = 5;

constexpr std::array<const char*, 6> kLines = {
    "Hello, is anyone around?",
    "I like the sound of this place.",
    "Has anyone been through the teleporter?",
    "Race you to the end of the map!",
    "Watch out, I'm jumping.",
    "Press F1 to hear who is online.",
};

bool is_wall(const std::string* tile) {
    return tile != nullptr && tile->find("wall") != std::string::npos;
}

// A bot keeps to cells a player could stand in: on a tile that is no wall, or on the bare floor.
bool walkable(const MapInfo& map, std::int64_t x, std::int64_t y) {
    if (x < 0 || x > map.maxx) return false;
    const std::string* tile = map.tile_at(x, y);
    // A cell with no tile holds a bot only at y 0.
    return tile != nullptr ? !is_wall(tile) : y == 0;
}

net::Packet silent_move(const Player& player) {
    net::Packet packet = move_packet(player);
    // Used for moves in the air, so they go out marked silent, unlike walking moves built by
    // move_packet alone.
    packet.mutable_move()->set_silent(true);
    return packet;
}

}  // namespace

Bots::Bots(int count, const World& world, Roster& roster, Clock::time_point now, std::uint32_t seed)
    : rng_(seed) {
    const MapInfo& start = world.start();
    for (int i = 1; i <= count; ++i) {
        Bot bot;
        bot.name = "bot" + std::to_string(i);
        bot.step = std::uniform_int_distribution<int>(0, 1)(rng_) == 0 ? 1 : -1;
        bot.next_step = now + between(0, 1000);
        bot.next_jump = now + between(5000, 20000);
        bot.next_chat = now + between(20000, 90000);
        Player player;
        player.name = bot.name;
        player.map = start.name;
        player.x = start.spawn.x;
        player.y = start.spawn.y;
        player.direction = bot.step > 0 ? 0 : 1;
        player.since = now;
        roster.add(std::move(player));
        bots_.push_back(std::move(bot));
    }
}

Clock::duration Bots::between(int low_ms, int high_ms) {
    return milliseconds(std::uniform_int_distribution<int>(low_ms, high_ms)(rng_));
}

void Bots::tick(const World& world, Roster& roster, Clock::time_point now, Outbox& out) {
    for (Bot& bot : bots_) {
        Player* player = roster.find(bot.name);
        const MapInfo* map = player != nullptr ? world.find(player->map) : nullptr;
        // A bot whose player has left the roster, or is on a map the world does not know, is
        // skipped, and its timers stay as they are.
        if (map == nullptr) continue;
        // Chat is checked before the step gate, so a bot talks while pausing or in the air.
        if (now >= bot.next_chat) chat(bot, now, out, roster);
        if (now < bot.next_step) continue;
        if (bot.phase != Phase::Walking) {
            air_tick(bot, *player, *map, now, out, roster);
        } else if (now >= bot.next_jump) {
            jump(bot, *player, *map, now, out, roster);
        } else {
            walk(bot, *player, *map, now, out, roster);
        }
    }
}

void Bots::walk(Bot& bot, Player& player, const MapInfo& map, Clock::time_point now, Outbox& out,
                const Roster& roster) {
    bot.next_step = now + milliseconds(kStepMs);
    const std::int64_t next = player.x + bot.step;
    if (!walkable(map, next, player.y)) {
        // Turn round, and stand a moment as a person would.
        bot.step = -bot.step;
        player.direction = bot.step > 0 ? 0 : 1;
        // The 0.5 to 2.5 s pause replaces the 180 ms set above, and the turn still goes out as a
        // Move with the new direction.
        bot.next_step = now + between(500, 2500);
        roster.to_map(out, player.map, move_packet(player));
        return;
    }
    player.x = next;
    roster.to_map(out, player.map, move_packet(player));
}

void Bots::jump(Bot& bot, Player& player, const MapInfo& map, Clock::time_point now, Outbox& out,
                const Roster& roster) {
    // Rescheduled before checking for room, so a bot under any tile, wall or not, walks and tries
    // again 8 to 20 s later.
    bot.next_jump = now + between(8000, 20000);
    // No room above: walk on instead, as the client does.
    if (map.tile_at(player.x, player.y + 1) != nullptr)
        return walk(bot, player, map, now, out, roster);
    bot.phase = Phase::Rising;
    // The y the jump started from; sinking ends there without looking at the tiles below.
    bot.ground = player.y;
    bot.next_step = now + milliseconds(kAirTickMs);
    roster.to_map(out, player.map, play_packet(player, "player/jump.mp3", false));
}

void Bots::air_tick(Bot& bot, Player& player, const MapInfo& map, Clock::time_point now,
                    Outbox& out, const Roster& roster) {
    bot.next_step = now + milliseconds(kAirTickMs);
    if (bot.phase == Phase::Rising) {
        // From ground 0, five air ticks rise to y 5. The sixth switches to sinking and drops to 4
        // in the same tick, and at y 0 the bot walks again: ten moves over 700 ms.
        if (player.y - bot.ground >= kJumpHeight || is_wall(map.tile_at(player.x, player.y + 1))) {
            bot.phase = Phase::Sinking;
        } else {
            ++player.y;
            roster.to_map(out, player.map, silent_move(player));
            return;
        }
    }
    if (player.y > bot.ground) {
        --player.y;
        roster.to_map(out, player.map, silent_move(player));
    }
    if (player.y > bot.ground) return;
    bot.phase = Phase::Walking;
    bot.next_step = now + milliseconds(kStepMs);
    // Landing plays a sound only on a tile that is no wall, so landing on bare floor is silent.
    if (const std::string* tile = map.tile_at(player.x, player.y);
        tile != nullptr && !is_wall(tile))
        roster.to_map(out, player.map, play_packet(player, "steps/" + *tile + "/land.mp3", false));
}

void Bots::chat(Bot& bot, Clock::time_point now, Outbox& out, const Roster& roster) {
    // The first chat comes 20 to 90 s after creation, and later ones come 40 to 90 s apart.
    bot.next_chat = now + between(40000, 90000);
    const auto line = std::uniform_int_distribution<std::size_t>(0, kLines.size() - 1)(rng_);
    roster.to_all(out, chat_packet(bot.name + ": " + kLines[line]));
}

}  // namespace corvalith::server
