// Sound costs: the first play of a three-minute MP3 (read, open, decode, upload into the cache),
// one fire-and-forget play of a cached sound, one play once the voice limit is reached (the oldest
// voice stolen), and the mixer's CPU with the limit's worth of voices playing. Runs on OpenAL
// Soft's null device, which mixes in real time like a sound card.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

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
        const auto shot = testing::sine_wav(1, 44100, 10.0);
        const std::string shot_token = sealer->seal(std::span<const std::uint8_t>(shot));
        testing::write_bytes("sounds/weapons/long.mp3", shot_token.data(), shot_token.size());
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

// Waits until every lingering sound has ended (up to the 10 s of the long sound).
void silence(Engine& engine) {
    while (engine.lingering() > 0) {
        engine.collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The limit is reached on the first iteration and stays reached: every play steals the oldest of
// the 256 ten-second voices.
void BM_PlayAtTheVoiceLimit(benchmark::State& state) {
    BenchFolder& f = folder();
    if (!f.made) {
        state.SkipWithError("could not open the audio device");
        return;
    }
    auto sounds = SoundManager::create(f.engine, f.key);
    for (std::size_t i = 0; i < Engine::kVoiceLimit; ++i)
        (void)(*sounds)->play_at("sounds/weapons/long.mp3", static_cast<std::int32_t>(i % 20), 0,
                                 Looping::No);
    const std::size_t stolen_before = f.engine->stolen();
    for (auto _ : state) {
        auto sound = (*sounds)->play_at("sounds/weapons/long.mp3", 5, 0, Looping::No);
        benchmark::DoNotOptimize(sound);
    }
    state.counters["voices"] = static_cast<double>(f.engine->lingering());
    state.counters["stolen"] = static_cast<double>(f.engine->stolen() - stolen_before);
}
BENCHMARK(BM_PlayAtTheVoiceLimit)->Unit(benchmark::kMicrosecond);

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The mixer's cost over 2 s of wall time, as a percentage of one core: with no voice, then with
// the limit's worth of positional voices (HRTF) playing at once. The difference bounds what a
// flood of server sounds can cost.
void BM_MixerCpuAtTheVoiceLimit(benchmark::State& state) {
    BenchFolder& f = folder();
    if (!f.made) {
        state.SkipWithError("could not open the audio device");
        return;
    }
    silence(*f.engine);  // the voices of the benchmark before
    auto sounds = SoundManager::create(f.engine, f.key);
    auto measure = [] {
        const double cpu = process_cpu_seconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return (process_cpu_seconds() - cpu) / 2.0 * 100.0;
    };
    for (auto _ : state) {
        const double idle = measure();
        std::vector<Sound3D> playing;
        for (std::size_t i = 0; i < Engine::kVoiceLimit; ++i) {
            auto sound = (*sounds)->play_at("sounds/weapons/long.mp3",
                                            static_cast<std::int32_t>(i % 40) - 20, 0, Looping::No);
            if (sound) playing.push_back(std::move(*sound));
        }
        const double busy = measure();
        state.counters["cpu_percent_idle"] = idle;
        state.counters["cpu_percent_256_voices"] = busy;
        state.counters["voices"] = static_cast<double>(playing.size());
        for (auto& sound : playing) (void)sound.pause();  // released paused: gone at once
    }
}
BENCHMARK(BM_MixerCpuAtTheVoiceLimit)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace corvalith::audio
