// World figures: parsing map text, tile and zone lookups (through the map's index and, for
// comparison, by scanning), and the per-tick world update of the local player with 200 other
// players on the map. Printed, never asserted.
//
// The maps look like game maps grown large: a floor, platforms at many heights, walls, climbable
// columns, zones along the way and a few teleporters, spread over ten cells of width per tile.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "world/box_index.hpp"
#include "world/map.hpp"
#include "world/player_state.hpp"

namespace corvalith::world {
namespace {

// Map text of `lines` lines: about 85% tiles, 10% zones, the rest teleporters.
std::string map_text(std::int64_t lines, std::uint64_t seed = 1) {
    std::mt19937_64 rng(seed);
    const std::int64_t width = std::max<std::int64_t>(lines * 10, 100);
    std::uniform_int_distribution<std::int64_t> x(0, width);
    std::uniform_int_distribution<std::int64_t> height(1, 300);
    std::uniform_int_distribution<std::int64_t> length(3, 40);
    std::uniform_int_distribution<int> kind(0, 99);
    std::string text = "map bench\nmaxx " + std::to_string(width) + "\ntile 0 " +
                       std::to_string(width) + " 0 0 concrete2\n";
    const auto box = [](std::int64_t x1, std::int64_t x2, std::int64_t y1, std::int64_t y2) {
        return std::to_string(x1) + " " + std::to_string(x2) + " " + std::to_string(y1) + " " +
               std::to_string(y2) + " ";
    };
    for (std::int64_t i = 3; i < lines; ++i) {
        const std::int64_t x1 = x(rng);
        const std::int64_t y1 = height(rng);
        const int k = kind(rng);
        if (k < 60) {
            text += "tile " + box(x1, x1 + length(rng), y1, y1) + "stone\n";
        } else if (k < 75) {
            text += "tile " + box(x1, x1, y1, y1 + length(rng)) + "wall_brick\n";
        } else if (k < 85) {
            text += "tile " + box(x1, x1 + 1, 0, y1) + "ladder\n";
        } else if (k < 95) {
            text += "zone " + box(x1, x1 + 10 * length(rng), 0, 400) + "The Long Road\n";
        } else {
            text += "teleporter " + box(x1, x1, y1, y1) + "1...99 0 elsewhere\n";
        }
    }
    return text;
}

Map map_of(std::int64_t lines) {
    auto map = Map::parse(map_text(lines), [](const std::string&) { return false; });
    if (!map) std::abort();
    return std::move(*map);
}

// Cells to look up: across the whole map, low down where players walk; hits and misses mixed.
std::vector<std::pair<std::int64_t, std::int64_t>> probes(const Map& map) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::int64_t> x(0, map.maxx());
    std::uniform_int_distribution<std::int64_t> y(0, 320);
    std::vector<std::pair<std::int64_t, std::int64_t>> cells(4096);
    for (auto& cell : cells) cell = {x(rng), y(rng)};
    return cells;
}

void BM_MapParse(benchmark::State& state) {
    const std::string text = map_text(state.range(0));
    for (auto _ : state) {
        auto map = Map::parse(text, [](const std::string&) { return false; });
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MapParse)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Maps sized by their number of tiles.
std::int64_t lines_for_tiles(std::int64_t tiles) {
    return tiles * 100 / 85;
}

// One lookup (Map::tile_at or Map::zone_at) per iteration, through the map's index.
template <std::optional<std::string_view> (Map::*Lookup)(std::int64_t, std::int64_t) const>
void BM_Lookup(benchmark::State& state) {
    const Map map = map_of(lines_for_tiles(state.range(0)));
    const auto cells = probes(map);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = cells[i++ % cells.size()];
        benchmark::DoNotOptimize((map.*Lookup)(x, y));
    }
    state.counters["tiles"] = static_cast<double>(map.tiles().size());
    state.counters["zones"] = static_cast<double>(map.zones().size());
}
BENCHMARK(BM_Lookup<&Map::tile_at>)->Name("BM_TileAt")->Arg(100)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_Lookup<&Map::zone_at>)->Name("BM_ZoneAt")->Arg(100)->Arg(10'000)->Arg(100'000);

// What a lookup costs without the index: a scan from the end.
void BM_TileAtByScan(benchmark::State& state) {
    const Map map = map_of(lines_for_tiles(state.range(0)));
    std::vector<Box> boxes;
    for (const Tile& tile : map.tiles()) boxes.push_back(tile.box);
    const auto cells = probes(map);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = cells[i++ % cells.size()];
        benchmark::DoNotOptimize(last_covering_by_scan(boxes, x, y));
    }
}
BENCHMARK(BM_TileAtByScan)->Arg(100)->Arg(10'000)->Arg(100'000);

// One game tick of the world: the local player's gravity and presence, then the presence of every
// other player on the map (beacons on, so each sounds every 600 ms), on the real clock. The local
// player stands on a platform: the ground and the zone are looked up on every tick.
void BM_WorldTick(benchmark::State& state) {
    const Clock& clock = steady_clock();
    PlayerState me(clock, "me");
    me.map = map_of(lines_for_tiles(state.range(0)));
    // Standing on a platform, so that every gravity tick looks the ground up.
    for (const Tile& tile : me.map.tiles()) {
        if (tile.name != "stone") continue;
        me.x = tile.box.x1;
        me.y = tile.box.y1;
        break;
    }
    std::vector<PlayerState> others;
    std::mt19937_64 rng(5);
    std::uniform_int_distribution<std::int64_t> x(0, me.map.maxx());
    for (std::int64_t i = 0; i < state.range(1); ++i) {
        others.emplace_back(clock, "p" + std::to_string(i));
        others.back().x = x(rng);
    }
    Events events;
    std::int64_t heard = 0;
    for (auto _ : state) {
        events.clear();
        me.update_motion(events);
        me.update_presence(Presence::Local, Beacons::On, events);
        for (PlayerState& other : others) {
            other.update_presence(Presence::Remote, Beacons::On, events);
        }
        heard += static_cast<std::int64_t>(events.size());
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["events"] = static_cast<double>(heard);
}
BENCHMARK(BM_WorldTick)->Args({100, 200})->Args({10'000, 200})->Args({100'000, 200});

}  // namespace
}  // namespace corvalith::world
