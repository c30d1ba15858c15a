/*
 * Tests Map::parse line by line: which keywords and word counts are read, strict integer and
 * volume rules, line endings, Unicode white space, ambience paths and the FileExists callback,
 * teleporter ranges and draws, and the parse error's text. `parse` uses a callback for which no
 * file exists. `parsed` also requires success. `Files` records which paths were asked about.
 * `warnings` picks the warning texts of one logger out of a RecordedLog.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/recorded_log.hpp"
#include "world/map.hpp"

namespace corvalith::world {
namespace {

using testing::RecordedLog;

// Map text with no ambience files present.
Result<Map> parse(std::string_view text) {
    return Map::parse(text, [](const std::string&) { return false; });
}

Map parsed(std::string_view text) {
    auto map = parse(text);
    EXPECT_TRUE(map) << (map ? "" : map.error().message());
    // On failure the EXPECT above reports the error, and an empty Map is returned so the test can
    // go on.
    return map ? std::move(*map) : Map();
}

// Which paths were asked about, and which of them exist.
struct Files {
    std::set<std::string> present;
    std::vector<std::string> asked;
    FileExists exists() {
        // The callback captures this, so the Files object must outlive the parse that calls it.
        return [this](const std::string& path) {
            asked.push_back(path);
            return present.contains(path);
        };
    }
};

// Keeps only warn-level records from the named logger, in the order they were logged.
std::vector<std::string> warnings(const RecordedLog& log, const std::string& logger) {
    std::vector<std::string> texts;
    for (const auto& record : log.records()) {
        if (record.level == spdlog::level::warn && record.logger == logger) {
            texts.push_back(record.text);
        }
    }
    return texts;
}

TEST(MapParse, EmptyTextGivesTheEmptyMap) {
    const Map map = parsed("");
    EXPECT_EQ(map.name(), "");
    EXPECT_EQ(map.maxx(), 0);
    EXPECT_TRUE(map.tiles().empty());
    EXPECT_TRUE(map.zones().empty());
    EXPECT_TRUE(map.ambiences().empty());
    EXPECT_TRUE(map.teleporters().empty());
}

TEST(MapParse, TileBoxesIncludeBothEnds) {
    const Map map = parsed("tile 0 100 0 0 grass");
    ASSERT_EQ(map.tiles().size(), 1u);
    EXPECT_EQ(map.tiles()[0].box, (Box{0, 100, 0, 0}));
    EXPECT_EQ(map.tile_at(50, 0), "grass");
    EXPECT_EQ(map.tile_at(0, 0), "grass");
    // Boxes include both ends, so 0 and 100 are inside and 101 is just outside.
    EXPECT_EQ(map.tile_at(100, 0), "grass");
    EXPECT_EQ(map.tile_at(101, 0), std::nullopt);
    EXPECT_EQ(map.tile_at(50, 1), std::nullopt);
    EXPECT_EQ(map.tile_at(-1, 0), std::nullopt);
}

TEST(MapParse, TheLaterOfOverlappingObjectsWins) {
    const Map map = parsed(
        "tile 0 10 0 0 grass\ntile 5 5 0 0 sand\nzone 0 10 0 5 Field\nzone 3 4 0 0 Well\n"
        "tile 0 0 0 0 stone\n");
    EXPECT_EQ(map.tile_at(5, 0), "sand");
    // The one-cell stone tile on the last line overrides the earlier grass at 0,0.
    EXPECT_EQ(map.tile_at(0, 0), "stone");
    EXPECT_EQ(map.tile_at(6, 0), "grass");
    EXPECT_EQ(map.zone_at(3, 0), "Well");
    // At (3, 1) the Well zone, which spans only y = 0, does not apply, so the earlier Field is
    // returned.
    EXPECT_EQ(map.zone_at(3, 1), "Field");
}

TEST(MapParse, LineKindsAndTheirWordCounts) {
    const Map map = parsed(
        "map first\n"
        "map second extra words\n"
        "map\n"  // too few words
        "maxx 300\n"
        "maxx 500 600\n"  // 3 words: ignored
        "tile 0 1 0 0 grass\n"
        "tile 0 1 0 0 grass extra\n"        // 7 words: ignored
        "tile 0 1 0 0\n"                    // 5 words: ignored
        "zone 0 10 0 10 The   Old\tWell\n"  // the name's words joined by single spaces
        "zone 0 10 0 10\n"                  // no name: ignored
        "teleporter 1 2 3 4 5 6 cave later words\n"
        "teleporter 1 2 3 4 5 6\n"  // 7 words: ignored
        "Tile 0 1 0 0 upper\n"      // keywords are case-sensitive
        "portal 0 1 0 0 x\n");
    // A map line with extra words takes its second word, and a later map line replaces an earlier
    // one.
    EXPECT_EQ(map.name(), "second");
    EXPECT_EQ(map.maxx(), 300);
    ASSERT_EQ(map.tiles().size(), 1u);
    ASSERT_EQ(map.zones().size(), 1u);
    EXPECT_EQ(map.zones()[0].name, "The Old Well");
    ASSERT_EQ(map.teleporters().size(), 1u);
    const Teleporter& teleporter = map.teleporters()[0];
    // A teleporter needs at least 8 words. A single number for a destination gives a range with
    // both ends equal, so 5 gives {5, 5}.
    EXPECT_EQ(teleporter.box, (Box{1, 2, 3, 4}));
    EXPECT_EQ(teleporter.x, (Destination{5, 5}));
    EXPECT_EQ(teleporter.y, (Destination{6, 6}));
    EXPECT_EQ(teleporter.map, "cave");
}

TEST(MapParse, IgnoredLinesAreNotReadForNumbers) {
    // Wrong word counts and unknown keywords are skipped before any number is read.
    EXPECT_TRUE(parse("tile a b c d e f\nmaxx x y\nportal x\nzone 1 2 3\n"));
}

TEST(MapParse, IntegerRules) {
    // A leading '+' is accepted, and so is the lowest 64-bit value.
    EXPECT_EQ(parsed("maxx +7").maxx(), 7);
    EXPECT_EQ(parsed("maxx -9223372036854775808").maxx(), std::numeric_limits<std::int64_t>::min());
    for (const std::string text :
         {"maxx 7.0", "maxx 0x10", "maxx 9223372036854775808", "tile 0 1 0 x grass",
          "zone 0 1e2 0 0 Plain", "teleporter 0 0 0 0 1 - cave",
          "map ok\ntile 0 1 0 0 a\nmaxx z"}) {
        // Decimals, hexadecimal, exponents, a bare '-' and 2^63 all fail. One bad line anywhere
        // fails the whole map.
        EXPECT_FALSE(parse(text)) << text;
    }
}

TEST(MapParse, TheErrorNamesTheLineAndTheReason) {
    const auto map = parse("map main\n\ntile 0 1 0 0 grass\nmaxx 0x10\n");
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error().message(), "Map text line 4: invalid digit found in string");
}

TEST(MapParse, LineEnds) {
    const std::string lf = "map main\nmaxx 20\ntile 0 20 0 0 grass\nzone 0 5 0 0 Start";
    const std::string crlf = "map main\r\nmaxx 20\r\ntile 0 20 0 0 grass\r\nzone 0 5 0 0 Start\r\n";
    // LF, LF with a final newline, and CRLF all give the same map.
    for (const std::string& text : {lf, lf + "\n", crlf}) {
        const Map map = parsed(text);
        EXPECT_EQ(map.name(), "main");
        EXPECT_EQ(map.maxx(), 20);
        EXPECT_EQ(map.tile_at(3, 0), "grass");
        EXPECT_EQ(map.zone_at(3, 0), "Start");  // the last line, without a line feed, counts
    }
}

TEST(MapParse, LinesWithoutWordsAreSkipped) {
    // Lines holding only white space, an ideographic space, or a bare carriage return are skipped.
    const Map map = parsed("\n\n   \t\ntile 0 1 0 0 grass\n\u3000\n\r\n\n");
    EXPECT_EQ(map.tiles().size(), 1u);
}

TEST(MapParse, UnicodeWhiteSpaceSeparatesWords) {
    // No-break space, em space, ideographic space, next-line and line separator all separate the
    // words.
    const Map map = parsed("tile\u00A00\u20031\u30000\u00850\u2028stone\u200Bdust");
    ASSERT_EQ(map.tiles().size(), 1u);
    EXPECT_EQ(map.tiles()[0].name, "stone\u200Bdust");  // a zero-width space is no white space
}

TEST(MapParse, AmbienceVolumes) {
    Files files{{"sounds/wind.mp3"}, {}};
    const auto map = Map::parse(
        "ambience 0 10 0 0 sounds/wind.mp3\n"
        "ambience 0 10 0 0 sounds/wind.mp3 1.7\n"
        "ambience 0 10 0 0 sounds/wind.mp3 0.25 8th\n"  // 8 words: word 7 is not read
        "ambience 0 10 0 0 sounds/wind.mp3 -3\n"
        "ambience 0 10 0 0 sounds/wind.mp3 0.25\n"
        "ambience 0 10 0 0 sounds/wind.mp3 +1e-1\n",
        files.exists());
    ASSERT_TRUE(map);
    std::vector<double> volumes;
    for (const Ambience& ambience : map->ambiences()) {
        EXPECT_EQ(ambience.path, "sounds/wind.mp3");
        EXPECT_EQ(ambience.box, (Box{0, 10, 0, 0}));
        volumes.push_back(ambience.volume);
    }
    // With no seventh word the volume is 0.8. 1.7 gives 1.0 and -3 gives 0.0, so volumes are held
    // to 0..1. A leading '+' and an exponent are accepted.
    EXPECT_EQ(volumes, (std::vector<double>{0.8, 1.0, 0.8, 0.0, 0.25, 0.1}));
}

TEST(MapParse, AMissingAmbienceFileSkipsTheLineBeforeItsNumbers) {
    Files files{{"sounds/here.mp3"}, {}};
    const auto map = Map::parse(
        "ambience x y z w sounds/gone.mp3 loud\n"
        "ambience 0 1 0 0 sounds/here.mp3\n",
        files.exists());
    ASSERT_TRUE(map);
    ASSERT_EQ(map->ambiences().size(), 1u);
    EXPECT_EQ(map->ambiences()[0].path, "sounds/here.mp3");
    // The missing file is asked about before its coordinates are read, so "x y z w" does not fail
    // the parse. Paths are asked about in text order.
    EXPECT_EQ(files.asked, (std::vector<std::string>{"sounds/gone.mp3", "sounds/here.mp3"}));
}

TEST(MapParse, APresentAmbienceFileHasItsNumbersRead) {
    Files files{{"sounds/here.mp3"}, {}};
    // Once the file exists, a bad volume or coordinate fails the parse, and "nan" is refused as a
    // volume.
    EXPECT_FALSE(Map::parse("ambience 0 1 0 0 sounds/here.mp3 loud", files.exists()));
    EXPECT_FALSE(Map::parse("ambience 0 1 0 0 sounds/here.mp3 nan", files.exists()));
    EXPECT_FALSE(Map::parse("ambience 0 x 0 0 sounds/here.mp3", files.exists()));
}

TEST(MapParse, AmbiencePathsOutsideTheSoundBankAreSkippedWithAWarning) {
    // Rejected paths include ones that do not start with "sounds/", absolute paths, ".." segments,
    // backslashes, and the prefix in a different case.
    const std::vector<std::string> unsafe = {
        "sounds/../settings.dat", "sounds/a/../../x.mp3", "/etc/passwd",
        "../sounds/x.mp3",        "music/x.mp3",          "sounds/..",
        "sounds\\x.mp3",          "sounds/a\\..\\..\\x",  "Sounds/x.mp3",
    };
    Files files;
    for (const auto& path : unsafe) files.present.insert(path);
    RecordedLog log;
    std::string text;
    for (const auto& path : unsafe) text += "ambience 0 1 0 0 " + path + "\n";
    const auto map = Map::parse(text, files.exists());
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->ambiences().empty());
    EXPECT_TRUE(files.asked.empty()) << "the file system is not even asked";
    const auto logged = warnings(log, "corvalith::maps");
    ASSERT_EQ(logged.size(), unsafe.size());
    // Each skipped line gives one warning, and the warning text ends with the path as written.
    EXPECT_EQ(logged[0], "Skipped an ambience outside the sound bank, sounds/../settings.dat");
}

TEST(MapParse, AmbiencePathsInsideTheSoundBankAreKept) {
    // ".." inside a name and a "." segment are both accepted.
    Files files{{"sounds/a/b..c/wind.mp3", "sounds/..wind.mp3", "sounds/a/./b.mp3"}, {}};
    const auto map = Map::parse(
        "ambience 0 1 0 0 sounds/a/b..c/wind.mp3\nambience 0 1 0 0 sounds/..wind.mp3\n"
        "ambience 0 1 0 0 sounds/a/./b.mp3\n",
        files.exists());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->ambiences().size(), 3u);
}

TEST(MapParse, TeleporterRanges) {
    RecordedLog log;
    const Map map = parsed(
        "teleporter 5 5 0 0 1...9 0 cave\n"
        "teleporter 5 5 0 0 -5...+5 10...20 sea\n"
        "teleporter 5 5 0 0 9...1 0 cave\n");
    ASSERT_EQ(map.teleporters().size(), 3u);
    EXPECT_EQ(map.teleporters()[0].x, (Destination{1, 9}));
    EXPECT_EQ(map.teleporters()[0].y, (Destination{0, 0}));
    EXPECT_EQ(map.teleporters()[1].x, (Destination{-5, 5}));
    EXPECT_EQ(map.teleporters()[1].y, (Destination{10, 20}));
    EXPECT_EQ(map.teleporters()[2].x, (Destination{9, 1}));
    EXPECT_TRUE(warnings(log, "corvalith::maps").empty());
}

TEST(MapParse, AMalformedRangeWarnsAndThenFailsAsAnInteger) {
    const struct {
        std::string word;
        std::vector<std::string> warnings;
    } cases[] = {
        {"1...x", {"Failed to convert range, invalid digit found in string"}},
        {"...5", {"Failed to convert range, cannot parse integer from empty string"}},
        {"5...", {"Failed to convert range, cannot parse integer from empty string"}},
        {"1....2", {"Failed to convert range, invalid digit found in string"}},
        {"1...99999999999999999999",
         {"Failed to convert range, number too large to fit in target type"}},
        {"1...2...3", {}},  // three parts: not a range, no warning
        {"1..2", {}},
    };
    for (const auto& c : cases) {
        RecordedLog log;
        EXPECT_FALSE(parse("teleporter 5 5 0 0 " + c.word + " 0 cave")) << c.word;
        EXPECT_EQ(warnings(log, "corvalith::maps"), c.warnings) << c.word;
    }
}

TEST(MapParse, BothCoordinatesAreTriedAsRangesFirst) {
    RecordedLog log;
    // Both x and y are tried as ranges before either fails as an integer, so there are two
    // warnings.
    EXPECT_FALSE(parse("teleporter 5 5 0 0 1...x 2...y cave"));
    EXPECT_EQ(warnings(log, "corvalith::maps").size(), 2u);
}

TEST(MapTeleporters, DrawsCoverTheRangeWithBothEnds) {
    const Map map = parsed("teleporter 5 5 0 0 1...9 0 cave\nteleporter 0 0 0 0 9...1 -3 sea\n");
    std::mt19937_64 rng(7);
    std::set<std::int64_t> forward;
    std::set<std::int64_t> reversed;
    for (int i = 0; i < 500; ++i) {
        const auto requests = map.teleport_from(5, 0, rng);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].y, 0);
        EXPECT_EQ(requests[0].map, "cave");
        forward.insert(requests[0].x);
        reversed.insert(map.teleport_from(0, 0, rng).at(0).x);
    }
    const std::set<std::int64_t> one_to_nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Seed 7 with 500 draws reaches both ends of 1...9. The reversed 9...1 covers the same set.
    EXPECT_EQ(forward, one_to_nine);
    EXPECT_EQ(reversed, one_to_nine);
}

TEST(MapTeleporters, EveryCoveringTeleporterIsUsedInTextOrder) {
    const Map map = parsed(
        "teleporter 0 10 0 0 1 2 first\nteleporter 20 30 0 0 3 4 elsewhere\n"
        "teleporter 5 5 0 0 5 6 second\n");
    std::mt19937_64 rng(1);
    // Every teleporter covering the cell gives a request, in text order. The one at 20..30 does
    // not cover x = 5.
    EXPECT_EQ(map.teleport_from(5, 0, rng),
              (std::vector<TeleportRequest>{{1, 2, "first"}, {5, 6, "second"}}));
    EXPECT_TRUE(map.teleport_from(15, 0, rng).empty());
    // The full 64-bit range draws without overflow.
    const Destination everything{std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max()};
    (void)everything.draw(rng);
}

TEST(MapParse, DefaultMap) {
    EXPECT_EQ(DEFAULT_MAP.name(), "main");
    EXPECT_EQ(DEFAULT_MAP.maxx(), 2000);
    ASSERT_EQ(DEFAULT_MAP.tiles().size(), 3u);
    EXPECT_EQ(DEFAULT_MAP.tiles()[0].name, "concrete2");
    EXPECT_EQ(DEFAULT_MAP.tiles()[0].box, (Box{0, 2000, 0, 0}));
    EXPECT_EQ(DEFAULT_MAP.tiles()[1].name, "wall_metal");
    EXPECT_EQ(DEFAULT_MAP.tiles()[1].box, (Box{50, 56, 3, 4}));
    EXPECT_EQ(DEFAULT_MAP.tiles()[2].name, "grass2");
    EXPECT_EQ(DEFAULT_MAP.tiles()[2].box, (Box{20, 30, 0, 15}));
    EXPECT_EQ(DEFAULT_MAP.tile_at(25, 0), "grass2");
    EXPECT_TRUE(DEFAULT_MAP.zones().empty());
    EXPECT_TRUE(DEFAULT_MAP.ambiences().empty());
    EXPECT_TRUE(DEFAULT_MAP.teleporters().empty());
}

TEST(MapParse, RenamingKeepsTheContent) {
    // Copying DEFAULT_MAP and renaming the copy keeps its tiles and leaves the original's name
    // unchanged.
    Map map = DEFAULT_MAP;
    map.set_name("cave");
    EXPECT_EQ(map.name(), "cave");
    EXPECT_EQ(map.tile_at(52, 3), "wall_metal");
    EXPECT_EQ(DEFAULT_MAP.name(), "main");
}

}  // namespace
}  // namespace corvalith::world
