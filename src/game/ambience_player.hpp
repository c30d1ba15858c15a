// The sounds of the local map's ambiences: one looping, non-positional sound per ambience, in map
// order, heard only while the local player stands inside its box.
//
// Every tick compares the player's cell with each box. A sound is asked to play or pause only when
// its state changes: asking a playing sound to play or a paused one to pause would change nothing,
// and skipping those calls keeps a tick cheap on maps with many ambiences. A sound played again
// resumes where it was paused. Replacing the player (a new map) releases the old sounds, which
// stops them at once.
//
// Event-loop thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/sound.hpp"
#include "core/result.hpp"
#include "world/map.hpp"

namespace corvalith::game {

class AmbiencePlayer {
  public:
    AmbiencePlayer() = default;

    // Starts every ambience of `map` looping at its volume, then pauses it. An engine error stops
    // the sounds started so far and is returned.
    static Result<AmbiencePlayer> start(const world::Map& map, audio::SoundManager& sounds);

    // Plays the ambiences of `map` (the map they were started from) whose box covers (x, y) and
    // pauses the others.
    Result<> update(const world::Map& map, std::int64_t x, std::int64_t y);

    std::size_t size() const { return playing_.size(); }
    bool paused(std::size_t index) const { return playing_[index].paused; }

  private:
    struct Playing {
        audio::Sound sound;
        bool paused = true;
    };
    std::vector<Playing> playing_;
};

}  // namespace corvalith::game
