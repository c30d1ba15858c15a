// What the server knows of a map: its text, sent as it is in ParseMap, and the few lines the
// server itself acts on. "spawn X Y" is the server's own line (clients skip lines they do not
// know); "maxx", "tile", "zone" and "teleporter" are read as the client reads them, so that the
// server can check moves and teleports, place bots on floors and name zones. Everything else in
// the text is the client's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvalith::server {

// A box of cells, both ends included; a box whose low end is above its high end covers nothing.
struct Box {
    std::int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    bool covers(std::int64_t x, std::int64_t y) const {
        return x1 <= x && x <= x2 && y1 <= y && y <= y2;
    }
};

// A fixed coordinate (low == high) or an inclusive range of them.
struct Span {
    std::int64_t low = 0, high = 0;
    bool contains(std::int64_t v) const { return low <= v && v <= high; }
};

struct Cell {
    std::int64_t x = 0, y = 0;
};

struct TileInfo {
    Box box;
    std::string name;
};

struct ZoneInfo {
    Box box;
    std::string name;
};

struct TeleporterInfo {
    Box box;
    Span x, y;
    std::string map;
};

struct MapInfo {
    std::string name;  // the file's name without ".map": the name players and messages use
    std::string text;  // the whole file, as the client receives it
    std::optional<std::string> declared_name;  // the text's own "map" line, when it has one
    std::int64_t maxx = 0;
    Cell spawn;
    std::vector<TileInfo> tiles;
    std::vector<ZoneInfo> zones;
    std::vector<TeleporterInfo> teleporters;

    // The tile or zone covering the cell (the one written last wins), or nullptr.
    const std::string* tile_at(std::int64_t x, std::int64_t y) const;
    const std::string* zone_at(std::int64_t x, std::int64_t y) const;
};

struct ReadMap {
    MapInfo map;
    std::vector<std::string> warnings;  // one per line the server could not read, with its number
};

// Reads the lines the server uses. A line with a number that does not parse is skipped with a
// warning (the client will refuse such a map; the server keeps running either way).
ReadMap read_map(std::string name, std::string text);

// A decimal integer with an optional sign that fits in 64 bits, as map numbers are written.
std::optional<std::int64_t> parse_map_integer(std::string_view word);

}  // namespace corvalith::server
