/*
 * Builds a full client Context for unit tests: speech goes into a shared log, trace events into a
 * shared list, and the clipboard and connection objects stay reachable through raw pointers after
 * the Context takes ownership. The take_ methods hand back and clear what was collected, and press
 * feeds keys to the input state one tick at a time.
 */
#include "support/test_context.hpp"

#include <gtest/gtest.h>

#include <random>

#include "audio/engine.hpp"
#include "core/log.hpp"
#include "core/trace.hpp"

namespace corvalith::testing {

// Only one audio engine may be alive at a time, so contexts that overlap share it; the last one
// to go releases it.
static Result<std::shared_ptr<audio::Engine>> shared_engine() {
    static std::weak_ptr<audio::Engine> current;
    // While any context still holds the engine the weak pointer locks and that engine is shared; a
    // failed create leaves current empty so the next call tries again.
    if (auto engine = current.lock()) return engine;
    auto created = audio::Engine::create();
    if (created) current = *created;
    return created;
}

Result<> RecordingSpeech::speak(const std::string& text, Interrupt interrupt) {
    // The flag is shared through a pointer, so whoever holds the other pointer can make every
    // later call fail.
    if (*failing_) return fail("speech engine failed");
    log_->push_back({text, interrupt == Interrupt::Yes});
    return ok();
}

Result<> RecordingSpeech::stop() {
    if (*failing_) return fail("speech engine failed");
    // A stop appears in the log as "[stop]", marked as interrupting.
    log_->push_back({"[stop]", true});
    return ok();
}

TestContext::TestContext()
    : speech_log_(std::make_shared<std::vector<SpokenLine>>()),
      speech_failing_(std::make_shared<bool>(false)),
      events_(std::make_shared<std::vector<nlohmann::json>>()) {
    auto settings = config::Settings::create(kTestKey, dir_.path() / "settings.dat");
    if (!settings) throw std::runtime_error(settings.error().message());
    auto engine = shared_engine();
    if (!engine) throw std::runtime_error(engine.error().message());
    auto sound = audio::SoundManager::create(*engine, kTestKey);
    if (!sound) throw std::runtime_error(sound.error().message());
    auto clipboard = std::make_unique<RecordingClipboard>();
    clipboard_ = clipboard.get();
    ctx_ = std::make_unique<Context>(
        shared_enet_runtime(), nullptr, std::move(clipboard),
        Speech(std::make_unique<RecordingSpeech>(speech_log_, speech_failing_)), std::move(*sound),
        std::move(*settings), std::move(*engine), ServerAddress{"127.0.0.1", 18832, kTestKey},
        clock_);
    // A fixed seed makes random choices repeat from run to run.
    ctx_->rng.seed(1);
    ctx_->machine.read_id = [] { return Result<std::string>(kTestMachineId); };
    auto connection = std::make_unique<FakeConnection>();
    connection_ = connection.get();
    ctx_->connection = std::move(connection);
    // Capturing events_ by value keeps the list alive for as long as the sink holds it.
    trace::set_sink([events = events_](const nlohmann::json& e) { events->push_back(e); });
}

TestContext::~TestContext() {
    trace::set_sink({});
}

std::vector<SpokenLine> TestContext::take_speech() {
    // Returns the collected lines and leaves an empty log, so each take sees only lines since the
    // last one.
    return std::exchange(*speech_log_, {});
}

std::vector<std::string> TestContext::take_texts() {
    std::vector<std::string> texts;
    for (auto& line : take_speech()) texts.push_back(line.text);
    return texts;
}

std::vector<nlohmann::json> TestContext::take_events() {
    return std::exchange(*events_, {});
}

void TestContext::press(std::initializer_list<Keycode> keys) {
    start_tick(keys, false);
}

void TestContext::press(const std::vector<Keycode>& keys) {
    start_tick(keys, false);
}

void TestContext::press_repeat(std::initializer_list<Keycode> keys) {
    start_tick(keys, true);
}

void TestContext::start_tick(const std::vector<Keycode>& keys, bool repeat) {
    // Keys of the previous press are let go first, unseen by this tick.
    ctx_->input.begin_tick();
    for (Keycode k : pressed_) ctx_->input.key_up(k);
    ctx_->input.begin_tick();
    pressed_.assign(keys.begin(), keys.end());
    for (Keycode k : keys) ctx_->input.key_down(k, repeat);
}

}  // namespace corvalith::testing
