// How soon a key is heard: the time from a key event entering the loop's input snapshot to the
// answering sound's source being started (the main menu's Down arrow: speech, then the move sound),
// and the output period the audio device granted, which is what the ear waits for on top.
// Target: under 1 ms to the started source; a period of at most 256 frames (about 6 ms).
// Runs on OpenAL Soft's null device; figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "audio/engine.hpp"
#include "game/main_menu.hpp"
#include "net/dm.hpp"
#include "support/audio_samples.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The main menu with its sounds sealed in the test context's folder, which is the working folder
// while it lives.
struct MenuOnScreen {
    MenuOnScreen() : previous(fs::current_path()) {
        fs::current_path(t.dir());
        auto sealer = dm::PayloadSealer::create(testing::kTestKey);
        if (!sealer) return;
        auto seal = [&](const char* path, const std::vector<std::uint8_t>& plain) {
            const std::string token = sealer->seal(std::span<const std::uint8_t>(plain));
            testing::write_bytes(path, token.data(), token.size());
        };
        seal("sounds/menus/main/move.mp3", testing::sine_wav(1, 44100, 0.03));
        seal("sounds/music/main_menu.mp3", testing::sine_wav(2, 44100, 2.0));
        ready = static_cast<bool>(states.push(make_main_menu(), t.ctx()));
    }
    ~MenuOnScreen() { fs::current_path(previous); }

    fs::path previous;
    testing::TestContext t;
    StateManager states;
    bool ready = false;
};

void BM_KeyToStartedSource(benchmark::State& state) {
    MenuOnScreen menu;
    if (!menu.ready) {
        state.SkipWithError("could not open the audio device or enter the menu");
        return;
    }
    Context& ctx = menu.t.ctx();
    std::size_t since_drain = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        menu.t.press({key::Down});  // the key event enters the snapshot
        auto alive = menu.states.tick(ctx);
        const auto started = Clock::now();  // the menu's move sound is playing now
        if (!alive || !ctx.sound->update()) state.SkipWithError("the tick failed");
        state.SetIterationTime(std::chrono::duration<double>(started - start).count());
        // Let the ended move sounds go now and then, so the device never runs out of sources.
        if (++since_drain == 128) {
            menu.t.take_speech();
            menu.t.take_events();
            while (ctx.audio_engine->lingering() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ctx.audio_engine->collect();
            }
            since_drain = 0;
        }
    }
    const audio::OutputTiming& output = ctx.audio_engine->output();
    state.counters["granted_period_ms"] = output.period_ms();
    state.counters["granted_period_frames"] = output.period_frames();
    state.counters["output_hz"] = output.frequency;
}
BENCHMARK(BM_KeyToStartedSource)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvalith
