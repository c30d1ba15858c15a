/*
 * Builds the Map lookups over its tile and zone lists and draws teleporter destinations. The
 * constructor stores the lists and then indexes the boxes of tiles and zones, so tile_at and
 * zone_at map a BoxIndex position straight back to an entry. Teleporters are scanned in order, and
 * each covering one draws from the shared generator.
 */
#include "world/map.hpp"

#include <algorithm>
#include <utility>

namespace corvalith::world {

namespace {

template <typename T>
BoxIndex index_of(const std::vector<T>& objects) {
    // Positions in the index equal indices in objects, which tile_at and zone_at rely on.
    std::vector<Box> boxes;
    boxes.reserve(objects.size());
    for (const T& object : objects) boxes.push_back(object.box);
    return BoxIndex(boxes);
}

}  // namespace

std::int64_t Destination::draw(std::mt19937_64& rng) const {
    // A fixed coordinate returns without drawing, so it leaves rng untouched.
    if (low == high) return low;
    // min and max make an upside-down range such as 9...1 draw from 1 to 9.
    std::uniform_int_distribution<std::int64_t> pick(std::min(low, high), std::max(low, high));
    return pick(rng);
}

TeleportRequest Teleporter::use(std::mt19937_64& rng) const {
    // Two separate statements fix the order as x, then y; as arguments of one call, the order of
    // the draws would be unspecified.
    const std::int64_t to_x = x.draw(rng);
    const std::int64_t to_y = y.draw(rng);
    return {to_x, to_y, map};
}

// tiles_ and zones_ are declared before the two indexes, so they are already filled when index_of
// reads them.
Map::Map(std::string name, std::int64_t maxx, std::vector<Tile> tiles, std::vector<Zone> zones,
         std::vector<Ambience> ambiences, std::vector<Teleporter> teleporters)
    : name_(std::move(name)),
      maxx_(maxx),
      tiles_(std::move(tiles)),
      zones_(std::move(zones)),
      ambiences_(std::move(ambiences)),
      teleporters_(std::move(teleporters)),
      tile_index_(index_of(tiles_)),
      zone_index_(index_of(zones_)) {}

std::optional<std::string_view> Map::tile_at(std::int64_t x, std::int64_t y) const {
    const auto found = tile_index_.last_covering(x, y);
    if (!found) return std::nullopt;
    return tiles_[*found].name;
}

std::optional<std::string_view> Map::zone_at(std::int64_t x, std::int64_t y) const {
    const auto found = zone_index_.last_covering(x, y);
    if (!found) return std::nullopt;
    return zones_[*found].name;
}

std::vector<TeleportRequest> Map::teleport_from(std::int64_t x, std::int64_t y,
                                                std::mt19937_64& rng) const {
    std::vector<TeleportRequest> requests;
    for (const Teleporter& teleporter : teleporters_) {
        // Several teleporters may cover one cell. Each draws in turn from the same rng, so the
        // draws of a later teleporter depend on those of the earlier ones.
        if (teleporter.box.covers(x, y)) requests.push_back(teleporter.use(rng));
    }
    return requests;
}

// grass2 comes after concrete2, so at (25, 0) tile_at gives grass2. At (100, 5) no tile covers the
// cell, so it gives nothing.
const Map DEFAULT_MAP("main", 2000,
                      {
                          {{0, 2000, 0, 0}, "concrete2"},
                          {{50, 56, 3, 4}, "wall_metal"},
                          {{20, 30, 0, 15}, "grass2"},
                      });

}  // namespace corvalith::world
