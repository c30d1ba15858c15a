// An axis-aligned box of whole grid cells, the shape of every map object. Both ends are included;
// a box whose lower bound lies above its upper bound covers no cell.
#pragma once

#include <cstdint>

namespace corvalith::world {

struct Box {
    std::int64_t x1 = 0;
    std::int64_t x2 = 0;
    std::int64_t y1 = 0;
    std::int64_t y2 = 0;

    bool covers(std::int64_t x, std::int64_t y) const {
        return x1 <= x && x <= x2 && y1 <= y && y <= y2;
    }
    bool is_empty() const { return x1 > x2 || y1 > y2; }

    friend bool operator==(const Box&, const Box&) = default;
};

}  // namespace corvalith::world
