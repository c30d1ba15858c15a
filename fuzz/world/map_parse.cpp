// Parses arbitrary bytes as map text. Every ambience path of even length counts as present, so both
// sides of the existence check are explored. A map that parses must answer every lookup as a scan
// of its own sequences does, at the corners of each box and around them; a crash, a sanitizer
// report or a different answer is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.hpp"
#include "world/map.hpp"

namespace {

using corvalith::world::Box;
using corvalith::world::Map;

template <typename T>
std::optional<std::string_view> scan(const std::vector<T>& objects, std::int64_t x,
                                     std::int64_t y) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (it->box.covers(x, y)) return it->name;
    }
    return std::nullopt;
}

void check_at(const Map& map, std::int64_t x, std::int64_t y) {
    if (map.tile_at(x, y) != scan(map.tiles(), x, y)) std::abort();
    if (map.zone_at(x, y) != scan(map.zones(), x, y)) std::abort();
}

// Cells at and next to a box's corners (without overflowing).
void check_around(const Map& map, const Box& box) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t x : {box.x1, box.x2}) {
        for (const std::int64_t y : {box.y1, box.y2}) {
            for (const std::int64_t dx : {-1, 0, 1}) {
                for (const std::int64_t dy : {-1, 0, 1}) {
                    if ((dx < 0 && x == kMin) || (dx > 0 && x == kMax)) continue;
                    if ((dy < 0 && y == kMin) || (dy > 0 && y == kMax)) continue;
                    check_at(map, x + dx, y + dy);
                }
            }
        }
    }
}

}  // namespace

// Range and path warnings would flood the standard error stream.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvalith::log::get("maps")->set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto map = Map::parse(text, [](const std::string& path) { return path.size() % 2 == 0; });
    if (!map) return 0;
    std::size_t checked = 0;
    for (const auto& tile : map->tiles()) {
        if (++checked > 64) break;
        check_around(*map, tile.box);
    }
    for (const auto& zone : map->zones()) {
        if (++checked > 128) break;
        check_around(*map, zone.box);
    }
    std::mt19937_64 rng(size);
    for (const auto& teleporter : map->teleporters()) {
        (void)map->teleport_from(teleporter.box.x1, teleporter.box.y1, rng);
        if (++checked > 160) break;
    }
    for (const auto& ambience : map->ambiences()) {
        if (ambience.volume < 0.0 || ambience.volume > 1.0) std::abort();
    }
    return 0;
}
