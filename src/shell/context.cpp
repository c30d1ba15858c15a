/*
 * Builds the Context from the services main created: each is moved into its member, the random
 * number generator is seeded from std::random_device, and a NetConnection fills the connection
 * slot.
 */
#include "shell/context.hpp"

#include "audio/engine.hpp"
#include "audio/sound.hpp"
#include "audio/stream.hpp"
#include "shell/net_connection.hpp"

namespace corvalith {

Context::Context(net::EnetRuntime network_library_, std::unique_ptr<Window> window_,
                 std::unique_ptr<Clipboard> clipboard_, Speech speech_,
                 std::unique_ptr<audio::SoundManager> sound_, config::Settings settings_,
                 std::shared_ptr<audio::Engine> audio_engine_, ServerAddress server_,
                 const Clock& clock_)
    : audio_engine(std::move(audio_engine_)),
      clock(&clock_),
      rng(std::random_device{}()),
      server(std::move(server_)),
      connection(std::make_unique<NetConnection>(network_library_)),
      settings(std::move(settings_)),
      sound(std::move(sound_)),
      clipboard(std::move(clipboard_)),
      speech(std::move(speech_)),
      window(std::move(window_)),
      network_library(std::move(network_library_)) {}

Context::~Context() = default;

}  // namespace corvalith
