// Reading maps: the lines the server acts on, the world folder, and the demo world of the repo,
// whose every tile, ambience and server sound the demo bank must hold.
#include "server/world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "server/arsenal.hpp"
#include "server/teleport.hpp"
#include "server/weapons.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::server {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(MapInfo, ReadsTheLinesTheServerUses) {
    // Several rules are exercised here. A trailing "\r" on the map line is dropped, and "+7"
    // parses. A tile line needs exactly six words. A zone name's words are joined by single
    // spaces. A teleporter's landing x range is written "a...b" and its single y gives low equal
    // to high, while words after the map name are ignored. Blank lines and a one-number spawn line
    // are skipped without a warning.
    const ReadMap read = read_map("field",
                                  "map field\r\n"
                                  "maxx 90\n"
                                  "spawn +7 2\n"
                                  "tile 0 90 0 0 grass\n"
                                  "tile 10 12 0 0 wood\n"
                                  "tile 1 2 3 4 5 6\n"  // seven words: not a tile
                                  "zone 0 20 0 10 The   Old Well\n"
                                  "teleporter 5 6 0 0 1...9 -3 cave extra words\n"
                                  "teleporter 7 7 0 0 9...1 4 cave\n"
                                  "ambience 0 10 0 0 sounds/x.mp3\n"
                                  "\n"
                                  "   \n"
                                  "spawn 1\n");
    EXPECT_THAT(read.warnings, IsEmpty());
    const MapInfo& map = read.map;
    EXPECT_EQ(map.name, "field");
    EXPECT_EQ(map.declared_name, "field");
    EXPECT_EQ(map.maxx, 90);
    EXPECT_EQ(map.spawn.x, 7);
    EXPECT_EQ(map.spawn.y, 2);
    ASSERT_EQ(map.tiles.size(), 2u);
    // The wood tile covers x 10 to 12 and comes later, so at x 11 it wins over grass. x 13 falls
    // back to grass.
    EXPECT_EQ(*map.tile_at(11, 0), "wood");  // the later tile wins
    EXPECT_EQ(*map.tile_at(13, 0), "grass");
    // Both tiles span y 0 to 0, so y 1 has no tile.
    EXPECT_EQ(map.tile_at(13, 1), nullptr);
    EXPECT_EQ(*map.zone_at(3, 3), "The Old Well");
    ASSERT_EQ(map.teleporters.size(), 2u);
    EXPECT_EQ(map.teleporters[0].x.low, 1);
    EXPECT_EQ(map.teleporters[0].x.high, 9);
    EXPECT_EQ(map.teleporters[0].y.low, -3);
    EXPECT_EQ(map.teleporters[0].y.high, -3);
    EXPECT_EQ(map.teleporters[0].map, "cave");
    EXPECT_EQ(map.teleporters[1].x.low, 1);  // a range written backwards
    EXPECT_EQ(map.teleporters[1].x.high, 9);
}

TEST(MapInfo, LinesWithBadNumbersAreSkippedWithAWarning) {
    // Hex, a decimal point, a non-number after "..." and a doubled sign each make their line
    // skipped. Every warning names the line number and the keyword.
    const ReadMap read = read_map("m",
                                  "spawn 0x10 0\n"
                                  "tile 0 7.0 0 0 grass\n"
                                  "teleporter 5 5 0 0 1...x 0 cave\n"
                                  "maxx +-3\n");
    EXPECT_THAT(read.warnings, ElementsAre("line 1 (spawn) has a number that does not parse",
                                           "line 2 (tile) has a number that does not parse",
                                           "line 3 (teleporter) has a number that does not parse",
                                           "line 4 (maxx) has a number that does not parse"));
    EXPECT_EQ(read.map.spawn.x, 0);
    EXPECT_TRUE(read.map.tiles.empty());
    // No line set the name, so declared_name stays empty; spawn and tiles also keep their
    // defaults.
    EXPECT_FALSE(read.map.declared_name);
}

TEST(MapInfo, IntegersAreDecimalWithAnOptionalSign) {
    EXPECT_EQ(parse_map_integer("+7"), 7);
    EXPECT_EQ(parse_map_integer("-7"), -7);
    // The largest int64 parses, and one more is refused rather than wrapped.
    EXPECT_EQ(parse_map_integer("9223372036854775807"), INT64_MAX);
    for (const char* bad : {"", "+", "-", "9223372036854775808", "7.0", "0x10", "+-1", "1e3", " 1"})
        EXPECT_FALSE(parse_map_integer(bad)) << bad;
}

TEST(WorldFolder, ReadsEveryMapFileAndNeedsMain) {
    corvalith::testing::TempDir dir;
    // cave.map exists but main.map does not, so loading fails with a message that names the
    // folder.
    std::ofstream(dir.path() / "cave.map", std::ios::binary) << "map cave\n";
    std::ofstream(dir.path() / "notes.txt") << "not a map";
    auto missing = World::load(dir.path());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(),
              "the world folder " + dir.path().string() + " has no main.map");

    std::ofstream(dir.path() / "main.map", std::ios::binary) << "map main\nspawn 3 4\n";
    std::ofstream(dir.path() / "bad name.map") << "map x\n";
    // The world holds only main and cave: notes.txt is not a .map file, and "bad name.map" is not
    // loaded.
    const World world = World::load(dir.path()).value();
    EXPECT_EQ(world.size(), 2u);
    EXPECT_EQ(world.start().name, "main");
    EXPECT_EQ(world.start().spawn.x, 3);
    // A map keeps its file's raw text.
    EXPECT_EQ(world.find("cave")->text, "map cave\n");
    EXPECT_EQ(world.find("bad name"), nullptr);
    EXPECT_EQ(world.find("notes"), nullptr);

    // A folder that does not exist also fails to load.
    EXPECT_FALSE(World::load(dir.path() / "nowhere"));
}

TEST(WorldFolder, ASpawnPointOutsideTheMapFallsBackToTheOrigin) {
    // A negative x or y, or an x of 2147483648, resets both coordinates to 0; 2147483647 is kept.
    for (const char* spawn : {"spawn -1 0", "spawn 0 -4", "spawn 2147483648 0"}) {
        const World world = World::from_texts({{"main", std::string(spawn) + "\n"}}).value();
        EXPECT_EQ(world.start().spawn.x, 0) << spawn;
        EXPECT_EQ(world.start().spawn.y, 0) << spawn;
    }
    EXPECT_EQ(World::from_texts({{"main", "spawn 2147483647 9\n"}})->start().spawn.x, 2147483647);
}

// Everything the demo world plays must be in the demo bank that tools/demo/make_bank.sh makes.
class DemoWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path source = corvalith::testing::source_dir();
        // Both inputs come from the source tree: the demo world folder and the script that builds
        // the demo bank.
        auto loaded = World::load(source / "tools/server/world");
        ASSERT_TRUE(loaded) << loaded.error().message();
        world = std::move(*loaded);
        script = corvalith::testing::read_file(source / "tools/demo/make_bank.sh");
    }

    bool bank_has(const std::string& path) const {
        // The trailing space keeps a path from matching a longer path that begins with it.
        return script.find("sound " + path + " ") != std::string::npos;
    }

    // The first word after each line that starts with `command ` in the script ("step_tile grass
    // 200 1500" gives grass).
    std::set<std::string> first_arguments(const std::string& command) const {
        std::set<std::string> words;
        // The pattern needs a newline before the command and a space after the word, so a command
        // on the script's first line is not matched.
        const std::regex line("\n" + command + R"( (\w+) )");
        for (auto it = std::sregex_iterator(script.begin(), script.end(), line);
             it != std::sregex_iterator(); ++it) {
            words.insert((*it)[1]);
        }
        return words;
    }

    // Filled in SetUp: the loaded demo world and the bank script's text.
    World world;
    std::string script;
};

TEST_F(DemoWorld, HasTwoMapsJoinedByTeleportersThatLandOnFloor) {
    ASSERT_EQ(world.size(), 2u);
    for (const char* name : {"main", "cave"}) {
        const MapInfo* map = world.find(name);
        ASSERT_NE(map, nullptr) << name;
        EXPECT_EQ(map->declared_name, name);
        EXPECT_FALSE(map->tiles.empty());
        EXPECT_FALSE(map->zones.empty());
        ASSERT_FALSE(map->teleporters.empty());
        // The spawn point must stand on a tile whose name has no "wall".
        const std::string* spawn_tile = map->tile_at(map->spawn.x, map->spawn.y);
        ASSERT_NE(spawn_tile, nullptr) << name;
        EXPECT_EQ(spawn_tile->find("wall"), std::string::npos);
        for (const TeleporterInfo& teleporter : map->teleporters) {
            const MapInfo* destination = world.find(teleporter.map);
            ASSERT_NE(destination, nullptr) << teleporter.map;
            // Every x in a teleporter's landing range, at its low y, must have a non-wall tile on
            // the destination map.
            for (std::int64_t x = teleporter.x.low; x <= teleporter.x.high; ++x) {
                const std::string* tile = destination->tile_at(x, teleporter.y.low);
                ASSERT_NE(tile, nullptr) << teleporter.map << " " << x;
                EXPECT_EQ(tile->find("wall"), std::string::npos);
            }
        }
    }
    // main must hold at least one ambience line.
    EXPECT_NE(world.find("main")->text.find("\nambience "), std::string::npos);
}

TEST_F(DemoWorld, TheDemoBankHoldsEverySoundTheWorldAndTheServerPlay) {
    // The tile names that the script gives step sounds.
    const std::set<std::string> steps = first_arguments("step_tile");
    for (const char* name : {"main", "cave"}) {
        const MapInfo& map = *world.find(name);
        for (const TileInfo& tile : map.tiles) {
            // A wall tile needs walls/<name>.mp3 in the bank, and every other tile needs a
            // step_tile entry.
            if (tile.name.find("wall") != std::string::npos)
                EXPECT_TRUE(bank_has("walls/" + tile.name + ".mp3")) << tile.name;
            else
                EXPECT_TRUE(steps.contains(tile.name)) << tile.name;
        }
        // Captures each ambience path after "sounds/" and checks it is in the bank; every map must
        // have at least one.
        const std::regex ambience(R"(\nambience \S+ \S+ \S+ \S+ sounds/(\S+))");
        int ambiences = 0;
        for (auto it = std::sregex_iterator(map.text.begin(), map.text.end(), ambience);
             it != std::sregex_iterator(); ++it, ++ambiences) {
            EXPECT_TRUE(bank_has((*it)[1])) << (*it)[1];
        }
        EXPECT_GT(ambiences, 0) << name;
    }
    // The client's built-in map, before the first ParseMap.
    for (const char* tile : {"concrete2", "grass2"}) EXPECT_TRUE(steps.contains(tile)) << tile;
    EXPECT_TRUE(bank_has("walls/wall_metal.mp3"));
    // The server's own sounds.
    std::set<std::string> table;
    for (const WeaponSpec& weapon : weapon_table()) table.insert(std::string(weapon.id));
    // Weapon ids and the script's weapon lines must match as sets, so neither side has an extra
    // entry.
    EXPECT_EQ(first_arguments("weapon"), table);
    EXPECT_TRUE(bank_has(kEmptySound));
    EXPECT_TRUE(bank_has(kTeleportSound));
    // Sounds played outside the weapon and teleport code, which must also be in the bank.
    for (const char* sound :
         {"player/jump.mp3", "player/fall.mp3", "player/beacon.mp3", "player/turn.mp3",
          "notifications/chat.mp3", "notifications/online.mp3", "notifications/offline.mp3",
          "notifications/dialog.mp3", "menus/main/move.mp3", "menus/main/enter.mp3"}) {
        EXPECT_TRUE(bank_has(sound)) << sound;
    }
}

}  // namespace
}  // namespace corvalith::server
