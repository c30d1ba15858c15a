// Finding the last box, in sequence order, that covers a cell: the rule of every map lookup (the
// tile or zone written last wins).
//
// A map may hold a hundred thousand tiles and the game looks a few of them up on every tick, so a
// scan of the whole sequence is too slow for large maps. BoxIndex answers the same question from a
// bounding-box tree in which every node also knows the latest box below it: the search visits the
// subtree holding the latest candidates first and skips every subtree that cannot beat the best
// box found so far. Its answer is exactly the scan's, whatever the boxes (overlapping, empty, at
// the ends of the 64-bit range).
//
// Immutable once built; copies are independent. Safe to read from several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "world/box.hpp"

namespace corvalith::world {

// The reference answer: the position of the last box covering (x, y), by scanning from the end.
std::optional<std::size_t> last_covering_by_scan(std::span<const Box> boxes, std::int64_t x,
                                                 std::int64_t y);

class BoxIndex {
  public:
    BoxIndex() = default;  // indexes no box
    explicit BoxIndex(std::span<const Box> boxes);

    // The position (in the sequence given at construction) of the last box covering (x, y).
    std::optional<std::size_t> last_covering(std::int64_t x, std::int64_t y) const;

  private:
    struct Entry {
        Box box;
        std::size_t position;
    };
    // A node covers entries_[first, first + count). Inner nodes have two children: the one right
    // after the node itself and the one at `second_child`. Leaf entries are sorted latest first.
    struct Node {
        Box bounds;          // the smallest box around every entry below
        std::size_t latest;  // the largest position of any entry below
        std::size_t first;
        std::size_t count;
        std::size_t second_child;  // 0 for a leaf
    };

    std::size_t build(std::size_t first, std::size_t count);

    std::vector<Entry> entries_;
    std::vector<Node> nodes_;
};

}  // namespace corvalith::world
