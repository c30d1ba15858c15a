// Map::parse: map text to the Map model, line by line.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "core/split.hpp"
#include "world/bank_path.hpp"
#include "world/map.hpp"
#include "world/numbers.hpp"
#include "world/words.hpp"

namespace corvalith::world {

namespace {

// Used when an ambience line has no seventh word, and also when it has more than seven.
constexpr double kDefaultAmbienceVolume = 0.8;

// Words 2 to 5 of a line.
Result<Box> parse_box(const std::vector<std::string_view>& words) {
    // Callers check the word count first, so words 1 to 4 exist. The first bad number fails the
    // box, and with it the line.
    TRY_ASSIGN(const std::int64_t x1, parse_integer(words[1]));
    TRY_ASSIGN(const std::int64_t x2, parse_integer(words[2]));
    TRY_ASSIGN(const std::int64_t y1, parse_integer(words[3]));
    TRY_ASSIGN(const std::int64_t y2, parse_integer(words[4]));
    return Box{x1, x2, y1, y2};
}

// "LOW...HIGH" as a range; nothing when the word is not one. A word of exactly two parts that are
// not both integers is worth a warning: the server most likely meant a range.
std::optional<Destination> parse_range(std::string_view word) {
    // Any part count but two means the word is not a range; it is read later as an integer.
    const auto parts = split_at(word, "...");
    if (parts.size() != 2) return std::nullopt;
    const auto low = parse_integer(parts[0]);
    // When the low part fails, high carries that same failure, so the warning reports the first
    // bad part; both "1...x" and "x...1" warn.
    const auto high = low ? parse_integer(parts[1]) : low;
    if (!high) {
        log::get("maps")->warn("Failed to convert range, {}", high.error().message());
        return std::nullopt;
    }
    return Destination{*low, *high};
}

Result<Destination> parse_destination(std::string_view word, std::optional<Destination> range) {
    if (range) return *range;
    TRY_ASSIGN(const std::int64_t value, parse_integer(word));
    return Destination{value, value};
}

// Joins the words from first onward with one space each: for "zone 0 9 0 9 Old Mill" from 5, this
// gives "Old Mill".
std::string join_from(const std::vector<std::string_view>& words, std::size_t first) {
    std::string joined;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (i > first) joined += ' ';
        joined += words[i];
    }
    return joined;
}

class Parser {
  public:
    explicit Parser(const FileExists& exists) : exists_(exists) {}

    // words_ holds views into this line's text, so every name kept is copied into its own string.
    Result<> line(std::string_view text) {
        split_words(text, words_);
        if (words_.empty()) return ok();
        const std::string_view keyword = words_[0];
        const std::size_t count = words_.size();
        // A map line does not return: it sets the name, falls through to ok(), and ignores any
        // extra words.
        if (keyword == "map" && count >= 2) name_ = words_[1];
        // Only exactly two words count: "maxx 5 6" is skipped, and a later maxx line overwrites an
        // earlier one.
        if (keyword == "maxx" && count == 2) return maxx();
        if (keyword == "tile" && count == 6) return tile();
        if (keyword == "zone" && count >= 6) return zone();
        if (keyword == "ambience" && count >= 6) return ambience();
        if (keyword == "teleporter" && count >= 8) return teleporter();
        return ok();
    }

    // Rvalue-qualified: it moves every list out, so the parser is spent afterwards.
    Map finish() && {
        return Map(std::move(name_), maxx_, std::move(tiles_), std::move(zones_),
                   std::move(ambiences_), std::move(teleporters_));
    }

  private:
    Result<> maxx() {
        TRY_ASSIGN(maxx_, parse_integer(words_[1]));
        return ok();
    }

    Result<> tile() {
        TRY_ASSIGN(const Box box, parse_box(words_));
        tiles_.push_back({box, std::string(words_[5])});
        return ok();
    }

    Result<> zone() {
        TRY_ASSIGN(const Box box, parse_box(words_));
        zones_.push_back({box, join_from(words_, 5)});
        return ok();
    }

    // The file is looked for before any number is read: a line naming a missing file is skipped
    // even when its numbers are wrong.
    Result<> ambience() {
        // Copied because the word is a view into a line whose handling ends with this call.
        const std::string path(words_[5]);
        // The bank check comes before the file check, so an outside path is warned about even when
        // no such file exists.
        if (!is_inside_sound_bank(path)) {
            log::get("maps")->warn("Skipped an ambience outside the sound bank, {}", path);
            return ok();
        }
        // A missing file is skipped silently, and the box and volume are never read, so their
        // errors never show.
        if (!exists_(path)) return ok();
        double volume = kDefaultAmbienceVolume;
        // A six-word line keeps 0.8. An eight-word line also keeps it, ignoring its seventh word.
        if (words_.size() == 7) {
            TRY_ASSIGN(volume, parse_decimal(words_[6]));
        }
        TRY_ASSIGN(const Box box, parse_box(words_));
        // A volume of 1.5 is stored as 1, and -0.2 as 0.
        ambiences_.push_back({box, path, std::clamp(volume, 0.0, 1.0)});
        return ok();
    }

    // Both coordinates are tried as ranges (and warned about) before either is read as an integer.
    Result<> teleporter() {
        // Both ranges are tried first, so a y of "1...x" still warns even when x then fails as an
        // integer.
        const auto x_range = parse_range(words_[5]);
        const auto y_range = parse_range(words_[6]);
        TRY_ASSIGN(const Destination x, parse_destination(words_[5], x_range));
        TRY_ASSIGN(const Destination y, parse_destination(words_[6], y_range));
        TRY_ASSIGN(const Box box, parse_box(words_));
        // Word 7 names the destination map; any words after it are ignored.
        teleporters_.push_back({box, x, y, std::string(words_[7])});
        return ok();
    }

    // A reference: the FileExists handed to parse must outlive the parser, which holds here
    // because the parser lives only inside parse.
    const FileExists& exists_;
    std::vector<std::string_view> words_;
    std::string name_;
    std::int64_t maxx_ = 0;
    std::vector<Tile> tiles_;
    std::vector<Zone> zones_;
    std::vector<Ambience> ambiences_;
    std::vector<Teleporter> teleporters_;
};

}  // namespace

Result<Map> Map::parse(std::string_view text, const FileExists& exists) {
    Parser parser(exists);
    // Lines are numbered from 1 for the error text.
    std::size_t number = 0;
    std::size_t start = 0;
    // Text ending in a line feed yields no empty last line, and text without a final line feed
    // still has its last line read.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Only one carriage return right before the line feed is dropped: "tile 1 2 3 4 grass\r\n"
        // reads as six words.
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++number;
        if (auto parsed = parser.line(line); !parsed) {
            // The first failing line ends the parse, and nothing parsed so far is returned.
            return fail(Error("Map text line " + std::to_string(number), parsed.error()));
        }
        start = end + 1;
    }
    // Empty text gives a map with no name, maxx 0 and no objects.
    return std::move(parser).finish();
}

}  // namespace corvalith::world
