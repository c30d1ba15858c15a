// The map model: a flat grid seen from the side (x to the right, y upward, y = 0 the floor), made
// of axis-aligned boxes of whole cells. The server sends each map as text (`Map::parse`); the game
// keeps one Map for the local player and the local server keeps one per map it hosts.
//
// Lookups follow one rule: where several boxes of one kind cover a cell, the one that comes last in
// the text wins (tile_at, zone_at); teleporters and ambiences are all used, in text order.
//
// A Map is a value: copies are independent, and it is immutable apart from its name (the server may
// rename the local player's map without sending new content). Safe to read from several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "world/box.hpp"
#include "world/box_index.hpp"

namespace corvalith::world {

// A cell a player can stand in. A tile whose name contains "wall" (case-sensitive) cannot be
// entered; the name also chooses the step, landing and wall sounds.
struct Tile {
    Box box;
    std::string name;  // one word, never empty
};

// Whether a tile of this name is a wall.
inline bool is_wall(std::string_view tile_name) {
    return tile_name.find("wall") != std::string_view::npos;
}

// A named area, announced when the local player walks into it.
struct Zone {
    Box box;
    std::string name;  // one or more words joined by single spaces
};

// A looping sound heard while the local player is inside the box. The game layer owns the playing
// sound: it starts it looping, sets `volume` as its gain, pauses it, and then plays or pauses it on
// every tick as the player enters or leaves the box; replacing the map releases it.
struct Ambience {
    Box box;
    std::string path;  // under "sounds/", as written in the text
    double volume;     // the gain, already clamped to 0..1
};

// One coordinate of a teleporter's destination: a fixed value (low == high) or a range, drawn
// uniformly with both ends included. A range written upside down ("9...1") draws between its two
// ends as if they were in order.
struct Destination {
    std::int64_t low = 0;
    std::int64_t high = 0;

    std::int64_t draw(std::mt19937_64& rng) const;

    friend bool operator==(const Destination&, const Destination&) = default;
};

// What using a teleporter asks the server for (the `Teleport` message).
struct TeleportRequest {
    std::int64_t x;
    std::int64_t y;
    std::string map;

    friend bool operator==(const TeleportRequest&, const TeleportRequest&) = default;
};

struct Teleporter {
    Box box;
    Destination x;
    Destination y;
    std::string map;  // the destination map's name

    // Draws x, then y.
    TeleportRequest use(std::mt19937_64& rng) const;
};

// Map::parse asks it whether a file exists at a path relative to the working folder.
using FileExists = std::function<bool(const std::string& path)>;

class Map {
  public:
    // An empty map: maxx 0, nothing in it, no name.
    Map() = default;
    Map(std::string name, std::int64_t maxx, std::vector<Tile> tiles, std::vector<Zone> zones = {},
        std::vector<Ambience> ambiences = {}, std::vector<Teleporter> teleporters = {});

    // Reads the map text the server sends in `ParseMap`:
    //   map NAME ...                  the map's name (the last such line wins)
    //   maxx N                        the largest x a player can step to (the last one wins)
    //   tile X1 X2 Y1 Y2 NAME         exactly 6 words
    //   zone X1 X2 Y1 Y2 NAME...      the name is every word from the 6th, joined by single spaces
    //   ambience X1 X2 Y1 Y2 PATH [VOLUME]   the volume (default 0.8) is read only from a 7-word
    //   line teleporter X1 X2 Y1 Y2 X Y MAP ...   X and Y are integers or ranges "LOW...HIGH"
    // Lines end at line feeds (a carriage return before one is dropped); words are separated by
    // Unicode white space. Lines with no words, an unknown first word or a word count their keyword
    // does not take are skipped. A word that should be a number and is not fails the whole parse,
    // with the error "Map text line <n>: <reason>".
    //
    // An ambience whose path does not name a file (`exists`) is skipped before its numbers are
    // read. So is one whose path could leave the sound bank (absolute, with a ".." component, or
    // not under "sounds/"), with a warning: the text comes from the server.
    // A teleporter coordinate with "..." that splits into two parts of which one is not an integer
    // logs "Failed to convert range, <reason>" (target "corvalith::maps") and is then read as a
    // plain integer, which fails.
    static Result<Map> parse(std::string_view text, const FileExists& exists);

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    std::int64_t maxx() const { return maxx_; }
    const std::vector<Tile>& tiles() const { return tiles_; }
    const std::vector<Zone>& zones() const { return zones_; }
    const std::vector<Ambience>& ambiences() const { return ambiences_; }
    const std::vector<Teleporter>& teleporters() const { return teleporters_; }

    // The name of the tile covering (x, y) that comes last in the text, or nothing. The view lives
    // as long as the map.
    std::optional<std::string_view> tile_at(std::int64_t x, std::int64_t y) const;
    // The name of the zone covering (x, y) that comes last in the text, or nothing.
    std::optional<std::string_view> zone_at(std::int64_t x, std::int64_t y) const;

    // Uses every teleporter whose box covers (x, y), in text order: the requests to send.
    std::vector<TeleportRequest> teleport_from(std::int64_t x, std::int64_t y,
                                               std::mt19937_64& rng) const;

  private:
    std::string name_;
    std::int64_t maxx_ = 0;
    std::vector<Tile> tiles_;
    std::vector<Zone> zones_;
    std::vector<Ambience> ambiences_;
    std::vector<Teleporter> teleporters_;
    BoxIndex tile_index_;
    BoxIndex zone_index_;
};

// The map a player walks on before the server sends one: "main", maxx 2000, tiles concrete2
// (x 0..2000, y 0), wall_metal (x 50..56, y 3..4) and grass2 (x 20..30, y 0..15), nothing else.
extern const Map DEFAULT_MAP;

}  // namespace corvalith::world
