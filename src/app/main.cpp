// corvalith's entry point: start-up in a fixed order, then the event loop, which never returns.
// This is the one place that knows every concrete piece: the SDL window and event pump, the
// speech back-ends, the audio engine, the real connection and clock.
//
// Speech comes up right after the display check, so that every later start-up failure is spoken
// as well as logged before the program ends with status 1.
#include <sys/utsname.h>

#include <cstdio>
#include <memory>

#include "audio/engine.hpp"
#include "config/deployment.hpp"
#include "config/settings.hpp"
#include "core/clock.hpp"
#include "core/known_folders.hpp"
#include "core/log.hpp"
#include "core/trace.hpp"
#include "game/main_menu.hpp"
#include "net/enet/runtime.hpp"
#include "platform/event_pump.hpp"
#include "platform/machine_id.hpp"
#include "platform/message_box.hpp"
#include "platform/speech_backends.hpp"
#include "platform/window.hpp"
#include "shell/context.hpp"
#include "shell/event_loop.hpp"
#include "shell/panic.hpp"

namespace corvalith {
namespace {

constexpr const char* kName = "corvalith";
constexpr const char* kVersion = CORVALITH_VERSION;

Result<std::string> describe_os() {
    utsname info{};
    if (uname(&info) != 0) return fail("Could not look up the operating system");
    return std::string(info.sysname) + " " + info.release + " " + info.version;
}

struct Started {
    std::unique_ptr<Context> ctx;
    int x11_fd = -1;
};

// Moves `speech` into the Context only once everything else is ready, so a failure before that can
// still be spoken through it.
Result<Started> build_context(Speech& speech, spdlog::logger& logger) {
    TRY_ASSIGN(auto deployment, config::load_deployment());
    const std::string title = std::string(kName) + " v" + kVersion;
    TRY_ASSIGN(auto window, platform::SdlWindow::create(title, 640, 480));
    TRY_ASSIGN(auto engine, audio::Engine::create());
    logger.info("{}", engine->description());
    TRY_ASSIGN(auto sound, audio::SoundManager::create(engine, deployment.sound_bank_key));
    TRY_ASSIGN(auto network_library, net::EnetRuntime::create());
    TRY_ASSIGN(auto settings,
               config::Settings::create(deployment.settings_key, config::Settings::default_path()));
    const int x11_fd = window->x11_fd();
    ServerAddress server{deployment.server_host, deployment.server_port, deployment.network_key};
    auto ctx = std::make_unique<Context>(std::move(network_library), std::move(window),
                                         std::make_unique<platform::SdlClipboard>(),
                                         std::move(speech), std::move(sound), std::move(settings),
                                         std::move(engine), std::move(server), steady_clock());
    ctx->machine = {[] { return platform::read_machine_id(); }, platform::development_run()};
    return Started{std::move(ctx), x11_fd};
}

// Runs start-up; returns only when it fails, with the error already logged (and spoken once
// speech is up).
int start(spdlog::logger& logger) {
    auto report = [&](const Error& error) {
        logger.error("{}", error.message());
        return 1;
    };
    if (auto video = platform::init_video(); !video) return report(video.error());
    if (auto docs = documents_folder()) {
        // Without a Documents folder the program logs to the standard error stream only.
        if (auto configured = log::configure(*docs / (std::string(kName) + ".log")); !configured)
            return report(configured.error());
    }
    logger.info("{} Version: {}", kName, kVersion);
    auto os = describe_os();
    if (!os) return report(os.error());
    logger.info("Target OS:  {} x86_64", *os);

    auto backend = platform::make_speech_backend();
    if (!backend) return report(backend.error());
    auto report_aloud = [&](Speech& speech, const Error& error) {
        report(error);
        (void)speech.speak(error.message(), Interrupt::Yes);
        speech.finish();
        return 1;
    };
    Speech speech(std::move(*backend));
    auto started = build_context(speech, logger);
    if (!started) return report_aloud(speech, started.error());
    Context& ctx = *started->ctx;
    logger.info("Speech output: {}", ctx.speech.backend_name());
    if (auto loaded = ctx.settings.load(); !loaded) return report_aloud(ctx.speech, loaded.error());

    StateManager states;
    if (auto entered = states.push(make_main_menu(), ctx); !entered)
        return report_aloud(ctx.speech, entered.error());
    platform::SdlEventPump events(started->x11_fd);
    run_event_loop(ctx, states, events);
}

}  // namespace
}  // namespace corvalith

int main() {
    corvalith::panic::install();
    corvalith::panic::set_message_box(corvalith::platform::show_error_box);
    corvalith::trace::open_from_environment();
    auto logger = corvalith::log::get("main");
    int status = corvalith::start(*logger);
    corvalith::trace::exit(status);
    return status;
}
