// Records what the engine would play through OpenAL Soft's wave backend and checks the placement of
// a positional sound. OpenAL Soft reads its configuration once per process, so the recording runs
// in a child process (this test binary again, filtered to the child test below).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "audio/engine.hpp"
#include "audio/sound.hpp"
#include "audio/stream.hpp"
#include "net/dm.hpp"
#include "support/audio_samples.hpp"
#include "support/fernet_key.hpp"
#include "support/local_http_server.hpp"
#include "support/temp_dir.hpp"
#include "support/wav.hpp"

namespace corvalith::audio {
namespace {

namespace fs = std::filesystem;

// Runs the sound manager's per-pass update for a while, as the event loop does.
void run_updates(SoundManager& sounds, std::chrono::milliseconds how_long) {
    const auto end = std::chrono::steady_clock::now() + how_long;
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(sounds.update());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The child: with the listener at (CORVALITH_RECORDING_LISTENER_X or 0, 0), plays
// sounds/tone.mp3 of its working folder CORVALITH_RECORDING_X cells to the right of it and waits
// for its end.
TEST(PositionalRecordingChild, PlaysTheToneAtX) {
    const char* x = std::getenv("CORVALITH_RECORDING_X");
    if (x == nullptr) GTEST_SKIP() << "runs only as the child of PositionalRecording";
    const char* listener_x = std::getenv("CORVALITH_RECORDING_LISTENER_X");
    const int listener = listener_x != nullptr ? std::atoi(listener_x) : 0;
    auto engine = Engine::create();
    ASSERT_TRUE(engine) << engine.error().message();
    std::printf("%s\n", (*engine)->description().c_str());
    auto sounds = SoundManager::create(*engine, std::getenv("CORVALITH_SOUND_BANK_KEY"));
    ASSERT_TRUE(sounds);
    ASSERT_TRUE((*sounds)->set_listener(listener, 0));
    {
        auto tone = (*sounds)->play_at("sounds/tone.mp3", listener + std::atoi(x), 0, Looping::No);
        ASSERT_TRUE(tone);
        ASSERT_FALSE(tone->silent());
    }
    for (int i = 0; i < 500 && (*engine)->lingering() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        (*engine)->collect();
    }
}

// The child: a looping tone 5 cells right of the listener; after half a second the listener
// moves 10 cells to the right, past it; half a second later the tone is released.
TEST(PositionalRecordingChild, PlaysALoopWhileTheListenerMoves) {
    if (std::getenv("CORVALITH_RECORDING_MOVE") == nullptr)
        GTEST_SKIP() << "runs only as the child of PositionalRecording";
    auto engine = Engine::create();
    ASSERT_TRUE(engine) << engine.error().message();
    auto sounds = SoundManager::create(*engine, std::getenv("CORVALITH_SOUND_BANK_KEY"));
    ASSERT_TRUE(sounds);
    auto tone = (*sounds)->play_at("sounds/tone.mp3", 5, 0, Looping::Yes);
    ASSERT_TRUE(tone);
    ASSERT_FALSE(tone->silent());
    run_updates(**sounds, std::chrono::milliseconds(500));
    ASSERT_TRUE((*sounds)->set_listener(10, 0));
    run_updates(**sounds, std::chrono::milliseconds(500));
}

// The child: plays the stream at CORVALITH_RECORDING_STREAM for about a second.
TEST(PositionalRecordingChild, PlaysTheStream) {
    const char* url = std::getenv("CORVALITH_RECORDING_STREAM");
    if (url == nullptr) GTEST_SKIP() << "runs only as the child of StreamRecording";
    auto engine = Engine::create();
    ASSERT_TRUE(engine) << engine.error().message();
    auto sounds = SoundManager::create(*engine, std::getenv("CORVALITH_SOUND_BANK_KEY"));
    ASSERT_TRUE(sounds);
    auto stream = (*sounds)->play_stream(url, Looping::Yes, Paused::No);
    ASSERT_TRUE(stream) << stream.error().message();
    run_updates(**sounds, std::chrono::seconds(1));
}

struct ChannelEnergy {
    double left = 0;
    double right = 0;
};

// The mean squared sample of each channel of a stereo recording over [from, to) seconds.
ChannelEnergy channel_energy(const testing::Recording& recording, double from, double to) {
    const double left = recording.rms(from, to, 0);
    const double right = recording.rms(from, to, 1);
    return {left * left, right * right};
}

// Runs one child test in `dir` with the wave backend recording to dir/out.wav.
testing::Recording record_child(const fs::path& dir, const std::string& key, const std::string& env,
                                const std::string& test) {
    const fs::path wav = dir / "out.wav";
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\nchannels=stereo\n"
                                          "sample-type=int16\nfrequency=44100\n[wave]\nfile="
                                       << wav.string() << "\n";
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string command =
        "cd '" + dir.string() + "' && env ALSOFT_DRIVERS=wave ALSOFT_CONF='" +
        (dir / "alsoft.conf").string() + "' " + env + " CORVALITH_SOUND_BANK_KEY='" + key + "' '" +
        self.string() + "' --gtest_filter=" + test + " > child.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "see child.log";
    EXPECT_TRUE(fs::exists(wav));
    testing::Recording recording = testing::read_wav(wav);
    EXPECT_EQ(recording.channels, 2) << "the recording should be stereo";
    return recording;
}

// The whole recording's energy per channel.
ChannelEnergy record_child_energy(const fs::path& dir, const std::string& key,
                                  const std::string& env, const std::string& test) {
    const testing::Recording recording = record_child(dir, key, env, test);
    return channel_energy(recording, 0, recording.seconds());
}

// Where the first sound begins in a recording (seconds), or its length when it stays silent.
double onset(const testing::Recording& recording) {
    const double step = 0.005;
    for (double at = 0; at < recording.seconds(); at += step)
        if (recording.rms(at, at + step) > 0.01) return at;
    return recording.seconds();
}

// A game folder in `dir` whose sounds/tone.mp3 is a sealed mono tone of `seconds`.
std::string seal_tone(const fs::path& dir, double seconds) {
    const std::string key = testing::fresh_fernet_key();
    EXPECT_TRUE(testing::write_sine_mp3(dir / "tone-plain.mp3", 1, seconds));
    auto sealer = dm::PayloadSealer::create(key);
    const auto plain = testing::read_bytes(dir / "tone-plain.mp3");
    const std::string token = sealer->seal(std::span<const std::uint8_t>(plain));
    testing::write_bytes(dir / "sounds/tone.mp3", token.data(), token.size());
    return key;
}

ChannelEnergy record_tone_at(int x, int listener_x = 0) {
    testing::TempDir dir;
    const std::string key = seal_tone(dir.path(), 0.5);
    return record_child_energy(dir.path(), key,
                               "CORVALITH_RECORDING_X=" + std::to_string(x) +
                                   " CORVALITH_RECORDING_LISTENER_X=" + std::to_string(listener_x),
                               "PositionalRecordingChild.PlaysTheToneAtX");
}

TEST(PositionalRecording, SoundToTheRightIsLouderOnTheRight) {
    const ChannelEnergy energy = record_tone_at(5);
    EXPECT_GT(energy.right, 0.0) << "the recording is silent";
    EXPECT_GT(energy.right, 2 * energy.left);
}

TEST(PositionalRecording, SoundToTheLeftIsLouderOnTheLeft) {
    const ChannelEnergy energy = record_tone_at(-5);
    EXPECT_GT(energy.left, 0.0) << "the recording is silent";
    EXPECT_GT(energy.left, 2 * energy.right);
}

// A float cannot tell 10^9 + 5 from 10^9: the offset must be taken before the conversion.
TEST(PositionalRecording, FarFromTheOriginASoundFiveCellsRightIsStillOnTheRight) {
    const ChannelEnergy energy = record_tone_at(5, 1'000'000'000);
    EXPECT_GT(energy.right, 0.0) << "the recording is silent";
    EXPECT_GT(energy.right, 2 * energy.left);
}

TEST(PositionalRecording, APlayingSoundFollowsTheListenersMove) {
    testing::TempDir dir;
    const std::string key = seal_tone(dir.path(), 2.0);
    const testing::Recording recording =
        record_child(dir.path(), key, "CORVALITH_RECORDING_MOVE=1",
                     "PositionalRecordingChild.PlaysALoopWhileTheListenerMoves");
    // The listener moves half a second after the tone starts; the edges are left out.
    const double start = onset(recording);
    ASSERT_LT(start, recording.seconds()) << "the recording is silent";
    const ChannelEnergy before = channel_energy(recording, start + 0.05, start + 0.4);
    const ChannelEnergy after = channel_energy(recording, start + 0.65, start + 0.95);
    EXPECT_GT(before.right, 2 * before.left);
    EXPECT_GT(after.left, 2 * after.right);
}

}  // namespace
}  // namespace corvalith::audio

namespace corvalith::audio {
namespace {

TEST(StreamRecording, AStreamServedOverHttpIsHeard) {
    testing::TempDir dir;
    ASSERT_TRUE(testing::write_sine_mp3(dir.path() / "stream.mp3", 2, 3.0));
    const auto mp3 = testing::read_bytes(dir.path() / "stream.mp3");
    testing::LocalHttpServer server;
    server.respond("/live", testing::LocalHttpServer::ok_response(
                                std::string(mp3.begin(), mp3.end()), "audio/mpeg"));
    const ChannelEnergy energy =
        record_child_energy(dir.path(), testing::fresh_fernet_key(),
                            "CORVALITH_RECORDING_STREAM=" + server.url("/live"),
                            "PositionalRecordingChild.PlaysTheStream");
    EXPECT_GT(energy.left, 0.001) << "the stream should be heard";
    EXPECT_GT(energy.right, 0.001);
}

}  // namespace
}  // namespace corvalith::audio
