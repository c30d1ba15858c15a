// A Context for screen tests: no window, a recording speech back-end, a recording clipboard, a
// settings store on a temporary folder, a manual clock, a fake connection, a fixed machine
// identifier and a random number generator with a fixed seed. Every speech call and every traced
// event is kept in order.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "net/enet/runtime.hpp"
#include "shell/context.hpp"
#include "support/enet_runtime.hpp"
#include "support/fake_connection.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::testing {

// A Fernet key for tests (never used outside them).
inline constexpr const char* kTestKey = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";

// The machine identifier a test context reports.
inline constexpr const char* kTestMachineId = "0123456789abcdef0123456789abcdef";

struct SpokenLine {
    std::string text;
    bool interrupt;
    bool operator==(const SpokenLine&) const = default;
};

class RecordingSpeech final : public SpeechBackend {
  public:
    explicit RecordingSpeech(std::shared_ptr<std::vector<SpokenLine>> log,
                             std::shared_ptr<bool> failing)
        : log_(std::move(log)), failing_(std::move(failing)) {}
    Result<> speak(const std::string& text, Interrupt interrupt) override;
    Result<> stop() override;
    std::string_view name() const override { return "recording"; }

  private:
    std::shared_ptr<std::vector<SpokenLine>> log_;
    std::shared_ptr<bool> failing_;
};

class RecordingClipboard final : public Clipboard {
  public:
    std::optional<std::string> get_text() override { return content; }
    bool set_text(const std::string& text) override {
        if (!writable) return false;
        content = text;
        return true;
    }
    std::optional<std::string> content;
    bool writable = true;
};

class TestContext {
  public:
    TestContext();
    ~TestContext();

    Context& ctx() { return *ctx_; }
    Context* operator->() { return ctx_.get(); }

    // What was spoken, in order; "[stop]" marks a stop. Cleared by take_speech().
    std::vector<SpokenLine> take_speech();
    std::vector<std::string> take_texts();
    // Traced events (speak, speech_stop, sound, ...), in order.
    std::vector<nlohmann::json> take_events();
    void fail_speech(bool failing) { *speech_failing_ = failing; }
    RecordingClipboard& clipboard() { return *clipboard_; }
    ManualClock& clock() { return clock_; }
    FakeConnection& connection() { return *connection_; }
    const std::filesystem::path& dir() const { return dir_.path(); }

    // Starts a tick of the input snapshot with these keys pressed (first presses).
    void press(std::initializer_list<Keycode> keys);
    void press(const std::vector<Keycode>& keys);
    // The same, as the keyboard's auto-repeat reports keys that are held down.
    void press_repeat(std::initializer_list<Keycode> keys);
    // Adds typed characters (UTF-8) to the current tick.
    void type(std::string_view utf8) { ctx_->input.text_input(utf8); }

  private:
    void start_tick(const std::vector<Keycode>& keys, bool repeat);

    TempDir dir_;
    ManualClock clock_;
    std::shared_ptr<std::vector<SpokenLine>> speech_log_;
    std::shared_ptr<bool> speech_failing_;
    std::shared_ptr<std::vector<nlohmann::json>> events_;
    RecordingClipboard* clipboard_ = nullptr;
    FakeConnection* connection_ = nullptr;
    std::vector<Keycode> pressed_;
    std::unique_ptr<Context> ctx_;
};

}  // namespace corvalith::testing
