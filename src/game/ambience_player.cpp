/*
 * Keeps one looping sound per map ambience, in map order, starting each one paused. Each update
 * call matches the ambience at index i with sound i, tests the player's cell against its box, and
 * plays or pauses the sound only when its state changes.
 */
#include "game/ambience_player.hpp"

#include <algorithm>

namespace corvalith::game {

Result<AmbiencePlayer> AmbiencePlayer::start(const world::Map& map, audio::SoundManager& sounds) {
    AmbiencePlayer player;
    player.playing_.reserve(map.ambiences().size());
    for (const world::Ambience& ambience : map.ambiences()) {
        // A failing TRY returns early and drops `player`, releasing the sounds already started.
        TRY_ASSIGN(audio::Sound sound, sounds.play(ambience.path, Looping::Yes));
        TRY(sound.set_gain(ambience.volume));
        // Paused at once so nothing is heard until the first update finds the player inside a box.
        TRY(sound.pause());
        // The flag starts true to match the sound's paused state.
        player.playing_.push_back({std::move(sound), true});
    }
    return player;
}

Result<> AmbiencePlayer::update(const world::Map& map, std::int64_t x, std::int64_t y) {
    const auto& ambiences = map.ambiences();
    // Taking the smaller count keeps the indexes in range even if `map` holds a different number
    // of ambiences than were started.
    const std::size_t count = std::min(ambiences.size(), playing_.size());
    for (std::size_t i = 0; i < count; ++i) {
        Playing& playing = playing_[i];
        const bool inside = ambiences[i].box.covers(x, y);
        // The state already matches when "inside" equals "not paused", so the call is skipped.
        if (inside == !playing.paused) continue;
        TRY(inside ? playing.sound.play() : playing.sound.pause());
        // The flag changes only after the call succeeds, so a failed call is tried again on the
        // next update.
        playing.paused = !inside;
    }
    return ok();
}

}  // namespace corvalith::game
