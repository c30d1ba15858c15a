/*
 * Builds the one-sentence answers spoken to a player for the command keys: who is online, where
 * the player stands, the key list, the player's account, the teleporters of the map and the
 * server's status. Each function only reads the roster, the world or the player and returns
 * finished text. counted and spoken_duration shape quantities so that exactly 1 takes the singular
 * word.
 */
#include "server/commands.hpp"

#include <chrono>

namespace corvalith::server {
namespace {

// Only a count of exactly 1 takes the singular: counted(0, "map", "maps") gives "0 maps",
// counted(1, ...) gives "1 map".
std::string counted(long long count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A span with low == high is one coordinate and prints as a single number; otherwise it prints as
// "3 to 7".
std::string span_text(const Span& span) {
    if (span.low == span.high) return std::to_string(span.low);
    return std::to_string(span.low) + " to " + std::to_string(span.high);
}

}  // namespace

std::string spoken_duration(Clock::duration duration) {
    // duration_cast truncates, so 59 seconds gives 0 minutes and the "less than a minute" answer,
    // as does a negative duration.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
    if (minutes < 1) return "less than a minute";
    // Example: 125 minutes gives hours 2 and rest 5, "2 hours 5 minutes"; 120 gives "2 hours"; 45
    // gives "45 minutes".
    const long long hours = minutes / 60;
    const long long rest = minutes % 60;
    if (hours == 0) return counted(rest, "minute", "minutes");
    if (rest == 0) return counted(hours, "hour", "hours");
    return counted(hours, "hour", "hours") + " " + counted(rest, "minute", "minutes");
}

std::string who_is_online(const Roster& roster) {
    const auto& players = roster.players();
    std::string text =
        counted(static_cast<long long>(players.size()), "player", "players") + " online: ";
    // Players appear in roster order as "name on map", separated by commas; an empty roster yields
    // "0 players online: .".
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (i > 0) text += ", ";
        text += players[i]->name + " on " + players[i]->map;
    }
    return text + ".";
}

std::string where_am_i(const Player& player, const World& world) {
    std::string text = "You are on " + player.map;
    // The zone is added only when the world knows the player's map and some zone covers the cell;
    // otherwise only map and coordinates are given.
    if (const MapInfo* map = world.find(player.map)) {
        if (const std::string* zone = map->zone_at(player.x, player.y)) text += ", in " + *zone;
    }
    return text + ", at x " + std::to_string(player.x) + ", y " + std::to_string(player.y) + ".";
}

std::string help_text() {
    return "The server answers these keys: F1 who is online, F2 where you are, A your account, "
           "1, 2 and 3 draw the pistol, the machine gun or the grenade launcher, Tab and Shift "
           "Tab change weapons, Space fires, R reloads, Shift Enter lists the teleporters of this "
           "map, Control Slash tells the server's status.";
}

std::string account_text(const Player& player, Clock::time_point now) {
    // now - since is how long the player has been logged in, spoken in whole minutes.
    return "You are " + player.name + (player.admin ? ", an admin" : ", a player") +
           ", online for " + spoken_duration(now - player.since) + ".";
}

std::string teleporters_text(const Player& player, const World& world) {
    const MapInfo* map = world.find(player.map);
    // An unknown map and a map without teleporters get the same answer.
    if (map == nullptr || map->teleporters.empty()) return "This map has no teleporters.";
    std::string text = "Teleporters on " + map->name + ": ";
    for (std::size_t i = 0; i < map->teleporters.size(); ++i) {
        const TeleporterInfo& teleporter = map->teleporters[i];
        if (i > 0) text += "; ";
        // Each entry reads like "x 3 to 5, y 10 leads to cave", entries separated by semicolons;
        // only the teleporter's box is shown, not its destination spans.
        text += "x " + span_text({teleporter.box.x1, teleporter.box.x2}) + ", y " +
                span_text({teleporter.box.y1, teleporter.box.y2}) + " leads to " + teleporter.map;
    }
    return text + ".";
}

std::string status_text(const Roster& roster, const World& world, Clock::duration uptime) {
    return "The server has been up for " + spoken_duration(uptime) + ", with " +
           counted(static_cast<long long>(roster.players().size()), "player", "players") +
           " online and " + counted(static_cast<long long>(world.size()), "map", "maps") + ".";
}

}  // namespace corvalith::server
