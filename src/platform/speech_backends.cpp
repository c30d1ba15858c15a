/*
 * Builds the text-to-speech backend behind SpeechBackend: a silent one, one over a
 * speech-dispatcher connection and one over the espeak-ng library. make_speech_backend picks among
 * them by CORVALITH_SPEECH, and in auto mode tries speech-dispatcher before espeak-ng. Opening
 * speech-dispatcher can block, so make_speechd_speech runs it on a detached thread and waits a
 * bounded time, sharing a PendingConnection with that thread.
 */
#include "platform/speech_backends.hpp"

#include <espeak-ng/speak_lib.h>
#include <speech-dispatcher/libspeechd.h>

#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace corvalith::platform {
namespace {

class SilentSpeech final : public SpeechBackend {
  public:
    Result<> speak(const std::string&, Interrupt) override { return ok(); }
    Result<> stop() override { return ok(); }
    std::string_view name() const override { return "none"; }
};

class SpeechdSpeech final : public SpeechBackend {
  public:
    // Takes ownership of the connection; copying is deleted so only one object closes it.
    explicit SpeechdSpeech(SPDConnection* connection) : connection_(connection) {}
    ~SpeechdSpeech() override { spd_close(connection_); }
    SpeechdSpeech(const SpeechdSpeech&) = delete;
    SpeechdSpeech& operator=(const SpeechdSpeech&) = delete;

    Result<> speak(const std::string& text, Interrupt interrupt) override {
        // Cancelling comes before the empty check, so an interrupting empty text still silences
        // what was being said.
        if (interrupt == Interrupt::Yes) spd_cancel(connection_);
        // speech-dispatcher refuses an empty message; an empty announcement is simply silence.
        if (text.empty()) return ok();
        if (spd_say(connection_, SPD_MESSAGE, text.c_str()) < 0)
            return fail("speech-dispatcher refused to speak");
        return ok();
    }
    Result<> stop() override {
        if (spd_cancel(connection_) != 0) return fail("speech-dispatcher refused to stop");
        return ok();
    }
    std::string_view name() const override { return "speechd"; }

  private:
    SPDConnection* connection_;
};

class EspeakSpeech final : public SpeechBackend {
  public:
    ~EspeakSpeech() override { espeak_Terminate(); }
    Result<> speak(const std::string& text, Interrupt interrupt) override {
        if (interrupt == Interrupt::Yes) espeak_Cancel();
        if (text.empty()) return ok();
        // The size counts the terminating NUL; position 0 with POS_CHARACTER starts at the text's
        // first character.
        espeak_ERROR status = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                           espeakCHARS_UTF8, nullptr, nullptr);
        if (status != EE_OK)
            return fail("espeak-ng could not speak (" + std::to_string(status) + ")");
        return ok();
    }
    Result<> stop() override {
        if (espeak_Cancel() != EE_OK) return fail("espeak-ng could not stop");
        return ok();
    }
    // Blocks until espeak-ng has spoken everything queued.
    void finish() override { espeak_Synchronize(); }
    std::string_view name() const override { return "espeak"; }
};

// The connection attempt runs on its own thread. If it outlives the limit, the thread is left to
// finish on its own and closes whatever connection it gets.
struct PendingConnection {
    // Guards abandoned and the setting of result, so the waiting side and the connecting thread
    // agree on which of them owns the connection.
    std::mutex mutex;
    bool abandoned = false;
    std::promise<SPDConnection*> result;
};

}  // namespace

std::unique_ptr<SpeechBackend> make_silent_speech() {
    return std::make_unique<SilentSpeech>();
}

Result<std::unique_ptr<SpeechBackend>> make_speechd_speech(std::chrono::milliseconds limit) {
    // Shared ownership keeps this state alive for the detached thread after the function has
    // returned.
    auto pending = std::make_shared<PendingConnection>();
    auto future = pending->result.get_future();
    std::thread([pending] {
        char* error = nullptr;
        SPDConnection* connection =
            spd_open2("corvalith", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
        // The error text is freed unread; a null connection alone reports the failure.
        std::free(error);
        std::lock_guard lock(pending->mutex);
        if (pending->abandoned) {
            if (connection != nullptr) spd_close(connection);
            return;
        }
        pending->result.set_value(connection);
    }).detach();
    if (future.wait_for(limit) != std::future_status::ready) {
        std::lock_guard lock(pending->mutex);
        // Checked again under the lock: the thread may have set the value between the timed wait
        // and the lock, and then the connection is taken here. Once abandoned is set under the
        // lock, the thread sees it and closes its connection itself.
        if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            pending->abandoned = true;
            return fail("speech-dispatcher did not answer in time");
        }
    }
    SPDConnection* connection = future.get();
    if (connection == nullptr) return fail("speech-dispatcher is not available");
    return std::unique_ptr<SpeechBackend>(std::make_unique<SpeechdSpeech>(connection));
}

Result<std::unique_ptr<SpeechBackend>> make_espeak_speech() {
    if (espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0) < 0)
        return fail("espeak-ng could not start");
    return std::unique_ptr<SpeechBackend>(std::make_unique<EspeakSpeech>());
}

Result<std::unique_ptr<SpeechBackend>> make_speech_backend() {
    const char* value = std::getenv("CORVALITH_SPEECH");
    // An unset or empty CORVALITH_SPEECH means auto.
    std::string choice = (value != nullptr && *value != '\0') ? value : "auto";
    auto wrap =
        [&](Result<std::unique_ptr<SpeechBackend>> r) -> Result<std::unique_ptr<SpeechBackend>> {
        if (!r) return fail(Error("Could not initialize TTS engine", r.error()));
        return r;
    };
    if (choice == "none") return make_silent_speech();
    if (choice == "speechd") return wrap(make_speechd_speech(std::chrono::seconds(3)));
    if (choice == "espeak") return wrap(make_espeak_speech());
    if (choice != "auto")
        return fail(
            "Could not initialize TTS engine: CORVALITH_SPEECH must be auto, speechd, espeak or "
            "none");
    auto speechd = make_speechd_speech(std::chrono::seconds(3));
    // In auto mode a speech-dispatcher failure is dropped: only espeak-ng's failure reaches the
    // caller, wrapped.
    if (speechd) return speechd;
    return wrap(make_espeak_speech());
}

}  // namespace corvalith::platform
