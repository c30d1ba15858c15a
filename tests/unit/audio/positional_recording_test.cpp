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

// The child: plays sounds/tone.mp3 of its working folder at (x, 0) and waits for its end.
TEST(PositionalRecordingChild, PlaysTheToneAtX) {
    const char* x = std::getenv("CORVALITH_RECORDING_X");
    if (x == nullptr) GTEST_SKIP() << "runs only as the child of PositionalRecording";
    auto engine = Engine::create();
    ASSERT_TRUE(engine) << engine.error().message();
    std::printf("%s\n", (*engine)->description().c_str());
    auto sounds = SoundManager::create(*engine, std::getenv("CORVALITH_SOUND_BANK_KEY"));
    ASSERT_TRUE(sounds);
    ASSERT_TRUE((*sounds)->set_listener(0, 0));
    {
        auto tone = (*sounds)->play_at("sounds/tone.mp3", std::atoi(x), 0, Looping::No);
        ASSERT_TRUE(tone);
        ASSERT_FALSE(tone->silent());
    }
    for (int i = 0; i < 500 && (*engine)->lingering() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        (*engine)->collect();
    }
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
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

struct ChannelEnergy {
    double left = 0;
    double right = 0;
};

// The mean squared sample of each channel of a stereo recording.
ChannelEnergy channel_energy(const fs::path& path) {
    const testing::Recording recording = testing::read_wav(path);
    EXPECT_EQ(recording.channels, 2) << "the recording should be stereo";
    const double left = recording.rms(0, recording.seconds(), 0);
    const double right = recording.rms(0, recording.seconds(), 1);
    return {left * left, right * right};
}

// Runs one child test in `dir` with the wave backend recording to dir/out.wav.
ChannelEnergy record_child(const fs::path& dir, const std::string& key, const std::string& env,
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
    return channel_energy(wav);
}

ChannelEnergy record_tone_at(int x) {
    testing::TempDir dir;
    const std::string key = testing::fresh_fernet_key();
    EXPECT_TRUE(testing::write_sine_mp3(dir.path() / "tone-plain.mp3", 1, 0.5));
    auto sealer = dm::PayloadSealer::create(key);
    const auto plain = testing::read_bytes(dir.path() / "tone-plain.mp3");
    const std::string token = sealer->seal(std::span<const std::uint8_t>(plain));
    testing::write_bytes(dir.path() / "sounds/tone.mp3", token.data(), token.size());

    return record_child(dir.path(), key, "CORVALITH_RECORDING_X=" + std::to_string(x),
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
    const ChannelEnergy energy = record_child(dir.path(), testing::fresh_fernet_key(),
                                              "CORVALITH_RECORDING_STREAM=" + server.url("/live"),
                                              "PositionalRecordingChild.PlaysTheStream");
    EXPECT_GT(energy.left, 0.001) << "the stream should be heard";
    EXPECT_GT(energy.right, 0.001);
}

}  // namespace
}  // namespace corvalith::audio
