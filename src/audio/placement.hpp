// Where a positional sound is heard from, relative to the listener.
//
// OpenAL takes positions as floats, whose 24-bit mantissa cannot tell neighbouring cells apart
// beyond about 16 million, while the world's cells reach 10^9 and more. So the engine keeps the
// listener's cell as 64-bit integers, leaves OpenAL's listener at the origin and places every
// source relative to it: the difference is taken in 64-bit integers and only then converted, which
// keeps every nearby sound exact wherever the player is.
//
// Pure; no OpenAL here.
#pragma once

#include <cstdint>

namespace corvalith::audio {

// A map cell: x grows to the right, y upward.
struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Cell&) const = default;
};

// A source's position relative to the listener, in engine units (one per cell).
struct Offset {
    float x = 0;
    float y = 0;
    bool operator==(const Offset&) const = default;
};

// `at` minus `listener`, exact while each difference stays below 2^24 in size. A difference
// beyond the 64-bit range (only at the very edges of the world) saturates there; a sound that far
// is silent anyway.
Offset offset_from(Cell listener, Cell at);

}  // namespace corvalith::audio
