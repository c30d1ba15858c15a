/*
 * Checks a Teleport request against the teleporters of the player's current map and then moves
 * them. place_player does the move and sends the notices, and it is also callable directly with
 * any map and cell.
 */
#include "server/teleport.hpp"

#include "server/packets.hpp"
#include "server/relay.hpp"
#include "server/weapons.hpp"

namespace corvalith::server {
namespace {

bool leads_there(const MapInfo& from, const Player& player,
                 const network::packets::Teleport& request) {
    for (const TeleporterInfo& teleporter : from.teleporters) {
        // A teleporter matches only if its box covers the player's current cell and it names the
        // requested map. The requested x and y must also fall within its allowed ranges.
        if (teleporter.box.covers(player.x, player.y) && teleporter.map == request.map() &&
            teleporter.x.contains(request.x()) && teleporter.y.contains(request.y())) {
            return true;
        }
    }
    return false;
}

}  // namespace

void place_player(Player& player, const MapInfo& map, Cell cell, const Roster& roster,
                  Outbox& out) {
    release_trigger(player);
    // Players left on the old map hear the teleport sound there; a teleport within one map skips
    // this.
    if (player.map != map.name)
        roster.to_map(out, player.map, play_packet(player, kTeleportSound, false), &player);
    player.map = map.name;
    player.x = cell.x;
    player.y = cell.y;
    to_player(out, player, parse_map_packet(map.text));
    to_player(out, player, move_client_packet(player));
    roster.to_all(out, move_packet(player), &player);
    // The arrival sound goes to everyone on the new map, the player included, with self_play set
    // so their own client plays it.
    roster.to_map(out, player.map, play_packet(player, kTeleportSound, true));
}

void teleport(Player& player, const network::packets::Teleport& request, const World& world,
              const Roster& roster, Outbox& out) {
    const MapInfo* destination = world.find(request.map());
    if (destination == nullptr) {
        to_player(out, player, error_packet("That map does not exist"));
        return;
    }
    const MapInfo* here = world.find(player.map);
    // An unknown current map, no matching teleporter, or a coordinate outside 0 to kMaxCoordinate
    // all get the same Error.
    if (here == nullptr || !leads_there(*here, player, request) ||
        !is_cell_coordinate(request.x()) || !is_cell_coordinate(request.y())) {
        to_player(out, player, error_packet("There is no teleporter here to that place"));
        return;
    }
    place_player(player, *destination, {request.x(), request.y()}, roster, out);
}

}  // namespace corvalith::server
