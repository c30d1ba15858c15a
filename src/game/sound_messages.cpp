// Sound messages: the server asks for a sound, for the local player or at a place on a map.
#include <filesystem>
#include <limits>

#include "core/log.hpp"
#include "game/effects.hpp"
#include "game/messages.hpp"
#include "shell/context.hpp"
#include "world/bank_path.hpp"

namespace corvalith::game {
namespace {

bool fits_32_bits(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

bool inside_sound_bank(const std::string& sound) {
    return !sound.starts_with('/') && !sound.starts_with('\\') &&
           world::is_inside_sound_bank("sounds/" + sound);
}

std::optional<std::string> server_sound_path(const std::string& sound) {
    std::string path = "sounds/" + sound;
    // A name that would reach outside the sound bank is treated like a missing file.
    std::error_code error;
    if (!inside_sound_bank(sound) || !std::filesystem::is_regular_file(path, error)) {
        log::get("game")->warn("Tried to play a sound that does not exist, {}", path);
        return std::nullopt;
    }
    return path;
}

Result<Transition> on_play(Session& session, Context& ctx, const packets::Play& m) {
    auto path = server_sound_path(m.sound());
    if (!path) return Transition::none();
    const world::PlayerState& me = session.me;
    if (m.who() == me.name) {
        if (m.has_self_play()) TRY(play_once(ctx, *path));
        return Transition::none();
    }
    if (m.map() != me.map.name()) return Transition::none();
    const std::int64_t x = m.has_x() ? m.x() : me.x;
    const std::int64_t y = m.has_y() ? m.y() : me.y;
    if (!fits_32_bits(x) || !fits_32_bits(y)) {
        log::get("game")->warn("Ignored a Play of {} at {}, {}: beyond the sound plane", *path, x,
                               y);
        return Transition::none();
    }
    TRY(play_once_at(ctx, *path, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
    return Transition::none();
}

}  // namespace corvalith::game
