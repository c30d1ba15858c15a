// The process-wide record lent to every screen operation: how a screen reaches the input, speech,
// sounds, settings, the network connection and the random number generator.
//
// Owned by the event-loop handler; touched only from the event-loop thread. `client` and `stream` are
// the only members that may be absent. Members are declared in reverse of their documented order, so
// that destruction (reverse declaration order) releases the network library first and the logger
// last.
#pragma once

#include <memory>
#include <random>

#include <spdlog/logger.h>

#include "config/settings.hpp"
#include "net/enet/runtime.hpp"
#include "screens/clipboard.hpp"
#include "screens/speech.hpp"
#include "shell/input.hpp"

namespace corvalith {

namespace platform {
class Window;
}

struct Context {
    Context(net::EnetRuntime network_library, std::unique_ptr<platform::Window> window,
            std::unique_ptr<Clipboard> clipboard, Speech speech, config::Settings settings,
            std::shared_ptr<spdlog::logger> logger);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    std::shared_ptr<spdlog::logger> logger;
    std::mt19937_64 rng;
    config::Settings settings;
    std::unique_ptr<Clipboard> clipboard;
    Speech speech;
    InputSnapshot input;
    std::unique_ptr<platform::Window> window;  // absent only in tests
    net::EnetRuntime network_library;
};

}  // namespace corvalith
