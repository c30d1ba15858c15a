// Turns what the world's rules report (movement, zones, beacons) into what the player hears and
// what the server is told, event by event in order: the speech (interrupting), the local sound
// (released at once, so it plays to its end), then the Move or Play message. Messages go out only
// while connected; the rest happens either way.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.hpp"
#include "world/event.hpp"

namespace corvalith {
struct Context;
}  // namespace corvalith

namespace corvalith::game {

Result<> perform(const world::Events& events, Context& ctx);

// Fire and forget: the sound is released at once and plays to its end.
Result<> play_once(Context& ctx, const std::string& path);
Result<> play_once_at(Context& ctx, const std::string& path, std::int32_t x, std::int32_t y);

}  // namespace corvalith::game
