// The process-wide record lent to every screen operation: how a screen reaches the input, speech,
// sounds, settings, the connection to the game server, the clock and the random number generator.
//
// Owned by the event-loop handler; touched only from the event-loop thread. `stream` is the only
// member that may be absent; `connection` is always there (the real one, or a fake in tests) and
// open only while a game screen is on the stack. Members are declared in reverse of their
// documented order, so that destruction (reverse declaration order) releases the network library
// first and the audio engine last.
#pragma once

#include <memory>
#include <optional>
#include <random>

#include "audio/sound.hpp"
#include "audio/stream.hpp"
#include "config/settings.hpp"
#include "core/clock.hpp"
#include "net/enet/runtime.hpp"
#include "shell/clipboard.hpp"
#include "shell/connection.hpp"
#include "shell/input.hpp"
#include "shell/machine.hpp"
#include "shell/speech.hpp"
#include "shell/window.hpp"

namespace corvalith {

namespace audio {
class Engine;
}  // namespace audio

struct Context {
    Context(net::EnetRuntime network_library, std::unique_ptr<Window> window,
            std::unique_ptr<Clipboard> clipboard, Speech speech,
            std::unique_ptr<audio::SoundManager> sound, config::Settings settings,
            std::shared_ptr<audio::Engine> audio_engine, ServerAddress server, const Clock& clock);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    std::shared_ptr<audio::Engine> audio_engine;
    const Clock* clock;  // never null; a manual clock in tests
    std::mt19937_64 rng;
    ServerAddress server;  // where the game connects, with the network key
    std::unique_ptr<Connection> connection;
    MachineInfo machine;  // the machine identifier and the development-run marker
    config::Settings settings;
    std::optional<audio::StreamSound> stream;  // the playing internet stream, if any
    std::unique_ptr<audio::SoundManager> sound;
    std::unique_ptr<Clipboard> clipboard;
    Speech speech;
    InputSnapshot input;
    std::unique_ptr<Window> window;  // absent only in tests
    net::EnetRuntime network_library;
};

}  // namespace corvalith
