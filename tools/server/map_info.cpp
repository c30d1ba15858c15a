/*
 * Reads a map's text line by line, keeping only the lines the server acts on, and answers which
 * tile or zone covers a cell. read_map splits each line into whitespace-separated words and
 * apply_line matches the first word together with the word count. Unknown keywords and lines with
 * the wrong word count are passed over silently, while a known line whose numbers fail to parse
 * adds a warning carrying its line number. The whole text is kept unchanged so clients receive it
 * as written.
 */
#include "server/map_info.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace corvalith::server {
namespace {

using Words = std::vector<std::string_view>;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Runs of whitespace separate words and never yield empty ones, so "  tile 1 2 " gives "tile", "1"
// and "2".
Words split_words(std::string_view line) {
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads words[1] to words[4] as x1 x2 y1 y2; every caller has already required at least six words.
std::optional<Box> parse_box(const Words& words) {
    auto x1 = parse_map_integer(words[1]);
    auto x2 = parse_map_integer(words[2]);
    auto y1 = parse_map_integer(words[3]);
    auto y2 = parse_map_integer(words[4]);
    if (!x1 || !x2 || !y1 || !y2) return std::nullopt;
    return Box{*x1, *x2, *y1, *y2};
}

// "a...b" is a range; anything else must be one integer.
std::optional<Span> parse_span(std::string_view word) {
    // Only a word with exactly one "..." is tried as a range: "3...7" and "7...3" both give 3 to
    // 7. A word with two "..." or a non-integer end falls through to the single-integer parse,
    // which then fails.
    const std::size_t dots = word.find("...");
    if (dots != std::string_view::npos && word.find("...", dots + 3) == std::string_view::npos) {
        auto low = parse_map_integer(word.substr(0, dots));
        auto high = parse_map_integer(word.substr(dots + 3));
        // A range written backwards covers the same cells as one written forwards.
        if (low && high) return Span{std::min(*low, *high), std::max(*low, *high)};
    }
    auto value = parse_map_integer(word);
    if (!value) return std::nullopt;
    return Span{*value, *value};
}

// Rejoins the words with single spaces, so a zone line ending "Old   Mill" names "Old Mill".
std::string join_from(const Words& words, std::size_t first) {
    std::string joined;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (!joined.empty()) joined += ' ';
        joined += words[i];
    }
    return joined;
}

// Applies one line; false when a number on it does not parse.
bool apply_line(const Words& words, MapInfo& map) {
    const std::string_view keyword = words[0];
    const std::size_t count = words.size();
    // The map line keeps only its second word; any further words are ignored.
    if (keyword == "map" && count >= 2) {
        map.declared_name = std::string(words[1]);
    } else if (keyword == "maxx" && count == 2) {
        auto maxx = parse_map_integer(words[1]);
        if (!maxx) return false;
        map.maxx = *maxx;
    } else if (keyword == "spawn" && count == 3) {
        auto x = parse_map_integer(words[1]);
        auto y = parse_map_integer(words[2]);
        if (!x || !y) return false;
        map.spawn = Cell{*x, *y};
    } else if (keyword == "tile" && count == 6) {
        auto box = parse_box(words);
        if (!box) return false;
        map.tiles.push_back({*box, std::string(words[5])});
    } else if (keyword == "zone" && count >= 6) {
        auto box = parse_box(words);
        if (!box) return false;
        map.zones.push_back({*box, join_from(words, 5)});
    } else if (keyword == "teleporter" && count >= 8) {
        auto box = parse_box(words);
        auto x = parse_span(words[5]);
        auto y = parse_span(words[6]);
        if (!box || !x || !y) return false;
        map.teleporters.push_back({*box, *x, *y, std::string(words[7])});
    }
    return true;
}

template <typename Named>
const std::string* last_covering(const std::vector<Named>& items, std::int64_t x, std::int64_t y) {
    // Searches from the end so the last-written tile or zone wins where boxes overlap.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->box.covers(x, y)) return &it->name;
    }
    return nullptr;
}

}  // namespace

std::optional<std::int64_t> parse_map_integer(std::string_view word) {
    // from_chars accepts a leading '-' but not '+', so the '+' is stripped here; "+-5" and a lone
    // "+" are refused. The whole word must be consumed, so "12a" fails, and a value beyond 64 bits
    // fails through the error code.
    const bool plus = !word.empty() && word.front() == '+';
    if (plus) word.remove_prefix(1);
    if (word.empty() || (plus && word.front() == '-')) return std::nullopt;
    std::int64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

const std::string* MapInfo::tile_at(std::int64_t x, std::int64_t y) const {
    return last_covering(tiles, x, y);
}

const std::string* MapInfo::zone_at(std::int64_t x, std::int64_t y) const {
    return last_covering(zones, x, y);
}

ReadMap read_map(std::string name, std::string text) {
    ReadMap result;
    result.map.name = std::move(name);
    std::string_view rest = text;
    // Line numbers start at 1 and count blank lines too, so warnings match the file; a last line
    // without a newline is still read, and a CRLF's '\r' counts as whitespace.
    for (std::size_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const Words words = split_words(line);
        if (words.empty()) continue;
        if (!apply_line(words, result.map)) {
            result.warnings.push_back("line " + std::to_string(number) + " (" +
                                      std::string(words[0]) + ") has a number that does not parse");
        }
    }
    // The text moves into the map only after parsing, since rest and every word view into it.
    result.map.text = std::move(text);
    return result;
}

}  // namespace corvalith::server
