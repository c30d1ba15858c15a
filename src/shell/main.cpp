// corvalith's entry point: start-up in a fixed order, then the event loop, which never returns.
// A failed start-up is logged (and spoken, once speech is up) and ends with status 1.
#include <sys/utsname.h>

#include <cstdio>
#include <memory>

#include "config/deployment.hpp"
#include "config/settings.hpp"
#include "core/log.hpp"
#include "core/trace.hpp"
#include "net/enet/runtime.hpp"
#include "platform/folders.hpp"
#include "platform/speech_backends.hpp"
#include "platform/window.hpp"
#include "shell/context.hpp"
#include "shell/event_loop.hpp"
#include "shell/main_menu.hpp"
#include "shell/panic.hpp"

namespace corvalith {
namespace {

constexpr const char* kName = "corvalith";
constexpr const char* kVersion = CORVALITH_VERSION;

// Joins uname's system name, release and version with spaces for the start-up log; a failing uname
// ends start-up.
Result<std::string> describe_os() {
    utsname info{};
    if (uname(&info) != 0) return fail("Could not look up the operating system");
    return std::string(info.sysname) + " " + info.release + " " + info.version;
}

// Creates the window, the ENet runtime, the speech back-end and the settings in that order; the
// first step that fails ends the build with its error, and the later steps are not attempted.
Result<std::unique_ptr<Context>> build_context(const config::Deployment& deployment,
                                               std::shared_ptr<spdlog::logger> logger) {
    const std::string title = std::string(kName) + " v" + kVersion;
    TRY_ASSIGN(auto window, platform::Window::create(title, 640, 480));
    TRY_ASSIGN(auto network_library, net::EnetRuntime::create());
    TRY_ASSIGN(auto backend, make_speech_backend());
    logger->info("Speech output: {}", backend->name());
    TRY_ASSIGN(auto settings,
               config::Settings::create(deployment.settings_key, config::Settings::default_path()));
    return std::make_unique<Context>(std::move(network_library), std::move(window),
                                     std::make_unique<platform::SdlClipboard>(),
                                     Speech(std::move(backend)), std::move(settings),
                                     std::move(logger));
}

// Runs start-up; returns only when it fails, with the error already logged.
int start(std::shared_ptr<spdlog::logger>& logger) {
    // Logs the error and yields the exit status 1 that start returns.
    auto report = [&](const Error& error) {
        logger->error("{}", error.message());
        return 1;
    };
    // Video is set up before anything else, so its failure ends start-up before the log file is
    // configured.
    if (auto video = platform::init_video(); !video) return report(video.error());
    if (auto docs = platform::documents_dir()) {
        // Without a Documents folder the program logs to the standard error stream only.
        if (auto configured = log::configure(*docs / (std::string(kName) + ".log")); !configured)
            return report(configured.error());
    }
    logger->info("{} Version: {}", kName, kVersion);
    auto os = describe_os();
    if (!os) return report(os.error());
    logger->info("Target OS:  {} x86_64", *os);
    auto deployment = config::load_deployment();
    if (!deployment) return report(deployment.error());

    auto built = build_context(*deployment, logger);
    if (!built) return report(built.error());
    std::unique_ptr<Context> ctx = std::move(*built);

    // Once the Context exists, failures are also spoken with Interrupt::Yes, and finish waits for
    // the speech to end before start returns 1; the speak result is discarded because start is
    // already failing.
    auto fail_with_speech = [&](const Error& error) {
        report(error);
        (void)ctx->speech.speak(error.message(), Interrupt::Yes);
        ctx->speech.finish();
        return 1;
    };
    // Saved settings are loaded only after speech is up, so a failed load is spoken as well as
    // logged.
    if (auto loaded = ctx->settings.load(); !loaded) return fail_with_speech(loaded.error());

    StateManager states;
    // The main menu is the first screen; if its on_enter fails the stack stays empty and start
    // returns 1.
    if (auto entered = states.push(make_main_menu(), *ctx); !entered)
        return fail_with_speech(entered.error());
    run_event_loop(*ctx, states);
}

}  // namespace
}  // namespace corvalith

// The panic recorder is installed before anything else, then the trace is opened and start runs;
// the status reaches the trace and the caller only after a failed start-up, because the event loop
// ends the process itself.
int main() {
    corvalith::panic::install();
    corvalith::trace::open_from_environment();
    auto logger = corvalith::log::get("main");
    int status = corvalith::start(logger);
    corvalith::trace::exit(status);
    return status;
}
