#include "world/box_index.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace corvalith::world {

namespace {

// Leaves this small are scanned; larger groups are split in two.
constexpr std::size_t kLeafSize = 8;

// Halves first, so that the sum cannot overflow; only the order of centres matters.
std::int64_t centre(std::int64_t low, std::int64_t high) {
    return low / 2 + high / 2;
}

template <typename It>
Box bounds_of(It begin, It end) {
    Box bounds = begin->box;
    for (auto it = begin; it != end; ++it) {
        bounds.x1 = std::min(bounds.x1, it->box.x1);
        bounds.x2 = std::max(bounds.x2, it->box.x2);
        bounds.y1 = std::min(bounds.y1, it->box.y1);
        bounds.y2 = std::max(bounds.y2, it->box.y2);
    }
    return bounds;
}

// The number of cells a box covers, roughly (only comparisons are made).
double area(const Box& box) {
    const auto extent = [](std::int64_t low, std::int64_t high) {
        return static_cast<double>(static_cast<std::uint64_t>(high) -
                                   static_cast<std::uint64_t>(low)) +
               1.0;
    };
    return extent(box.x1, box.x2) * extent(box.y1, box.y2);
}

}  // namespace

std::optional<std::size_t> last_covering_by_scan(std::span<const Box> boxes, std::int64_t x,
                                                 std::int64_t y) {
    for (std::size_t i = boxes.size(); i-- > 0;) {
        if (boxes[i].covers(x, y)) return i;
    }
    return std::nullopt;
}

BoxIndex::BoxIndex(std::span<const Box> boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].is_empty()) entries_.push_back({boxes[i], i});  // empty boxes cover nothing
    }
    if (entries_.empty()) return;
    nodes_.reserve(2 * (entries_.size() / kLeafSize + 1));
    build(0, entries_.size());
}

std::size_t BoxIndex::build(std::size_t first, std::size_t count) {
    const auto begin = entries_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    Node node{bounds_of(begin, end), 0, first, count, 0};
    for (auto it = begin; it != end; ++it) node.latest = std::max(node.latest, it->position);
    const std::size_t index = nodes_.size();
    nodes_.push_back(node);
    if (count <= kLeafSize) {
        std::sort(begin, end,
                  [](const Entry& a, const Entry& b) { return a.position > b.position; });
        return index;
    }
    // Split at the median centre, along the axis whose halves have the smaller bounding boxes:
    // the fewer cells the two children cover, the fewer of them a lookup has to enter.
    const auto middle = begin + static_cast<std::ptrdiff_t>(count / 2);
    const auto split = [&](bool along_x) {
        std::nth_element(begin, middle, end, [along_x](const Entry& a, const Entry& b) {
            return along_x ? centre(a.box.x1, a.box.x2) < centre(b.box.x1, b.box.x2)
                           : centre(a.box.y1, a.box.y2) < centre(b.box.y1, b.box.y2);
        });
        return area(bounds_of(begin, middle)) + area(bounds_of(middle, end));
    };
    if (split(true) <= split(false)) split(true);
    build(first, count / 2);  // lands at index + 1
    const std::size_t second = build(first + count / 2, count - count / 2);
    nodes_[index].second_child = second;
    return index;
}

std::optional<std::size_t> BoxIndex::last_covering(std::int64_t x, std::int64_t y) const {
    if (nodes_.empty()) return std::nullopt;
    // Splits halve the entries, so the tree is at most 64 levels deep and the stack of a
    // depth-first walk holds at most one pending sibling per level.
    std::array<std::size_t, 130> stack;
    std::size_t depth = 0;
    stack[depth++] = 0;
    std::optional<std::size_t> best;
    while (depth > 0) {
        const std::size_t index = stack[--depth];
        const Node& node = nodes_[index];
        if ((best && node.latest <= *best) || !node.bounds.covers(x, y)) continue;
        if (node.second_child == 0) {
            for (std::size_t i = node.first; i < node.first + node.count; ++i) {
                const Entry& entry = entries_[i];
                if (best && entry.position <= *best) break;
                if (entry.box.covers(x, y)) {
                    best = entry.position;
                    break;
                }
            }
            continue;
        }
        // The child that may hold the later box is searched first (pushed last).
        std::size_t later = index + 1;
        std::size_t earlier = node.second_child;
        if (nodes_[earlier].latest > nodes_[later].latest) std::swap(later, earlier);
        stack[depth++] = earlier;
        stack[depth++] = later;
    }
    return best;
}

}  // namespace corvalith::world
