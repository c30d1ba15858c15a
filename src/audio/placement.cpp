#include "audio/placement.hpp"

#include <limits>

namespace corvalith::audio {
namespace {

float difference(std::int64_t from, std::int64_t to) {
    std::int64_t delta = 0;
    if (!__builtin_sub_overflow(to, from, &delta)) return static_cast<float>(delta);
    // Saturated to the 64-bit range: still finite when OpenAL squares and adds both coordinates.
    const auto far = static_cast<float>(std::numeric_limits<std::int64_t>::max());
    return to > from ? far : -far;
}

}  // namespace

Offset offset_from(Cell listener, Cell at) {
    return {difference(listener.x, at.x), difference(listener.y, at.y)};
}

}  // namespace corvalith::audio
