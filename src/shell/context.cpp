#include "shell/context.hpp"

#include "audio/engine.hpp"
#include "audio/sound.hpp"
#include "audio/stream.hpp"
#include "platform/window.hpp"

namespace corvalith {

Context::Context(net::EnetRuntime network_library_, std::unique_ptr<platform::Window> window_,
                 std::unique_ptr<Clipboard> clipboard_, Speech speech_,
                 std::unique_ptr<audio::SoundManager> sound_, config::Settings settings_,
                 std::shared_ptr<audio::Engine> audio_engine_,
                 std::shared_ptr<spdlog::logger> logger_)
    : logger(std::move(logger_)),
      audio_engine(std::move(audio_engine_)),
      rng(std::random_device{}()),
      settings(std::move(settings_)),
      sound(std::move(sound_)),
      clipboard(std::move(clipboard_)),
      speech(std::move(speech_)),
      window(std::move(window_)),
      network_library(std::move(network_library_)) {}

Context::~Context() = default;

}  // namespace corvalith
