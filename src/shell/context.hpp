// The process-wide record lent to every screen operation: how a screen reaches the input, speech,
// sounds, settings, the network connection and the random number generator.
//
// Owned by the event-loop handler; touched only from the event-loop thread. `client` and `stream`
// are the only members that may be absent. Members are declared in reverse of their documented
// order, so that destruction (reverse declaration order) releases the network library first and the
// logger last.
#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <optional>
#include <random>

#include "audio/sound.hpp"
#include "audio/stream.hpp"
#include "config/settings.hpp"
#include "net/enet/runtime.hpp"
#include "screens/clipboard.hpp"
#include "screens/speech.hpp"
#include "shell/input.hpp"

namespace corvalith {

namespace platform {
class Window;
}
namespace audio {
class Engine;
}  // namespace audio

struct Context {
    Context(net::EnetRuntime network_library, std::unique_ptr<platform::Window> window,
            std::unique_ptr<Clipboard> clipboard, Speech speech,
            std::unique_ptr<audio::SoundManager> sound, config::Settings settings,
            std::shared_ptr<audio::Engine> audio_engine, std::shared_ptr<spdlog::logger> logger);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<audio::Engine> audio_engine;
    std::mt19937_64 rng;
    config::Settings settings;
    std::optional<audio::StreamSound> stream;  // the playing internet stream, if any
    std::unique_ptr<audio::SoundManager> sound;
    std::unique_ptr<Clipboard> clipboard;
    Speech speech;
    InputSnapshot input;
    std::unique_ptr<platform::Window> window;  // absent only in tests
    net::EnetRuntime network_library;
};

}  // namespace corvalith
