// The spoken descriptions of positions.
#include <cstdint>
#include <string>

#include "world/player_state.hpp"

namespace corvalith::world {

namespace {

std::uint64_t distance(std::int64_t a, std::int64_t b) {
    // The true difference of two 64-bit values always fits in 64 unsigned bits.
    return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
                 : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

// a + b in decimal, also when the sum passes 2^64 (players at opposite ends of the range).
std::string decimal_sum(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t wrapped = a + b;
    if (wrapped >= a) return std::to_string(wrapped);
    // 2^64 + wrapped, in two halves around 10^19: 2^64 = 1 * 10^19 + 8446744073709551616.
    constexpr std::uint64_t kTen19 = 10'000'000'000'000'000'000ULL;
    const std::uint64_t low = 8'446'744'073'709'551'616ULL + wrapped % kTen19;  // fits
    const std::uint64_t high = 1 + wrapped / kTen19 + low / kTen19;
    std::string low_digits = std::to_string(low % kTen19);
    return std::to_string(high) + std::string(19 - low_digits.size(), '0') + low_digits;
}

}  // namespace

std::string PlayerState::describe_here() const {
    const auto tile = map.tile_at(x, y);
    return std::to_string(x) + ", " + std::to_string(y) + ", on " +
           std::string(tile ? *tile : "the air") + " on " + map.name();
}

std::string PlayerState::describe_from(const PlayerState& target, const PlayerState& observer) {
    std::string text;
    if (observer.y < target.y) text += "above, ";
    if (observer.y > target.y) text += "Below, ";
    if (observer.x < target.x) text += "On the right, ";
    if (observer.x > target.x) text += "On the left, ";
    text += decimal_sum(distance(observer.y, target.y), distance(observer.x, target.x));
    text += " tiles away, At " + std::to_string(target.x) + ", " + std::to_string(target.y);
    return text;
}

}  // namespace corvalith::world
