// Sound costs: the first play of a three-minute MP3 (read, open, decode, upload into the cache)
// and one fire-and-forget play of a cached sound. Runs on OpenAL Soft's null device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "audio/engine.hpp"
#include "audio/sound.hpp"
#include "net/dm.hpp"
#include "support/audio_samples.hpp"
#include "support/fernet_key.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::audio {
namespace {

namespace fs = std::filesystem;

// A game folder with a sealed three-minute MP3 and a short click, made once per run.
struct BenchFolder {
    BenchFolder() {
        previous = fs::current_path();
        fs::current_path(dir.path());
        key = testing::fresh_fernet_key();
        auto sealer = dm::PayloadSealer::create(key);
        made = testing::write_sine_mp3("music.mp3", 2, 180.0) && sealer.has_value();
        if (!made) return;
        const auto music = testing::read_bytes("music.mp3");
        const std::string music_token = sealer->seal(std::span<const std::uint8_t>(music));
        testing::write_bytes("sounds/music/long.mp3", music_token.data(), music_token.size());
        const auto click = testing::sine_wav(1, 44100, 0.005);
        const std::string click_token = sealer->seal(std::span<const std::uint8_t>(click));
        testing::write_bytes("sounds/player/turn.mp3", click_token.data(), click_token.size());
        auto created = Engine::create();
        if (!created)
            made = false;
        else
            engine = *created;
    }
    ~BenchFolder() { fs::current_path(previous); }

    testing::TempDir dir;
    fs::path previous;
    std::string key;
    bool made = false;
    std::shared_ptr<Engine> engine;
};

BenchFolder& folder() {
    static BenchFolder instance;
    return instance;
}

void BM_FirstPlayOfThreeMinuteMp3(benchmark::State& state) {
    BenchFolder& f = folder();
    if (!f.made) {
        state.SkipWithError("could not make the sample MP3 or open the audio device");
        return;
    }
    for (auto _ : state) {
        auto sounds = SoundManager::create(f.engine, f.key);  // an empty cache each time
        auto sound = (*sounds)->play("sounds/music/long.mp3", Looping::Yes);
        if (!sound || sound->silent()) state.SkipWithError("the MP3 did not load");
        benchmark::DoNotOptimize(sound);
    }
    state.counters["MB_file"] = static_cast<double>(fs::file_size("sounds/music/long.mp3")) / 1e6;
}
BENCHMARK(BM_FirstPlayOfThreeMinuteMp3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FireAndForgetPlayOfCachedSound(benchmark::State& state) {
    BenchFolder& f = folder();
    if (!f.made) {
        state.SkipWithError("could not open the audio device");
        return;
    }
    auto sounds = SoundManager::create(f.engine, f.key);
    (void)(*sounds)->play("sounds/player/turn.mp3", Looping::No);  // fills the cache
    std::size_t since_drain = 0;
    for (auto _ : state) {
        auto sound = (*sounds)->play("sounds/player/turn.mp3", Looping::No);
        benchmark::DoNotOptimize(sound);
        sound->release();
        // Let the lingering sources end now and then, so the device never runs out of them.
        if (++since_drain == 256) {
            state.PauseTiming();
            while (f.engine->lingering() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                f.engine->collect();
            }
            since_drain = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FireAndForgetPlayOfCachedSound)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvalith::audio
