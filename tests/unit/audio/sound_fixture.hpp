// A game folder for sound tests: a temporary working folder with a sealed sounds/ tree, a fresh
// bank key, the engine on OpenAL Soft's null device, and recording sinks for the log and trace.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "audio/engine.hpp"
#include "audio/sound.hpp"
#include "core/log.hpp"
#include "core/trace.hpp"
#include "net/dm.hpp"
#include "support/audio_samples.hpp"
#include "support/fernet_key.hpp"
#include "support/recording_log_sink.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::audio {

class SoundFixture : public ::testing::Test {
  public:
    void SetUp() override {
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        key_ = testing::fresh_fernet_key();
        auto engine = Engine::create();
        ASSERT_TRUE(engine) << engine.error().message();
        engine_ = *engine;
        auto sounds = SoundManager::create(engine_, key_);
        ASSERT_TRUE(sounds) << sounds.error().message();
        sounds_ = std::move(*sounds);
        log::add_sink(log_);
        trace::set_sink([this](const nlohmann::json& event) {
            std::lock_guard lock(trace_mutex_);
            trace_.push_back(event);
        });
    }

    void TearDown() override {
        trace::set_sink({});
        log::remove_sink(log_);
        sounds_.reset();
        engine_.reset();
        std::filesystem::current_path(previous_dir_);
    }

    // Writes `plain` sealed with `key` (the bank key by default) at `path` in the game folder.
    void seal(const std::string& path, const std::vector<std::uint8_t>& plain,
              std::string key = {}) {
        auto sealer = dm::PayloadSealer::create(key.empty() ? key_ : key);
        ASSERT_TRUE(sealer);
        const std::string token = sealer->seal(std::span<const std::uint8_t>(plain));
        testing::write_bytes(path, token.data(), token.size());
    }

    void seal_tone(const std::string& path, double seconds = 0.05, int channels = 1) {
        seal(path, testing::sine_wav(channels, 44100, seconds));
    }

    // Collects ended sounds until the condition holds or the time runs out (no timing asserted).
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            engine_->collect();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::size_t warnings() { return log_->count(spdlog::level::warn); }

    std::vector<nlohmann::json> trace_events() {
        std::lock_guard lock(trace_mutex_);
        return trace_;
    }

    testing::TempDir dir_;
    std::filesystem::path previous_dir_;
    std::string key_;
    std::shared_ptr<Engine> engine_;
    std::unique_ptr<SoundManager> sounds_;
    std::shared_ptr<testing::RecordingLogSink> log_ = std::make_shared<testing::RecordingLogSink>();
    std::mutex trace_mutex_;
    std::vector<nlohmann::json> trace_;
};

}  // namespace corvalith::audio
