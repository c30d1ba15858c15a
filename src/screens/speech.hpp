// Speech: all the program's output. One Speech per process, owned by the Context, called from the
// event-loop thread only. It forwards to a back-end (speech-dispatcher, espeak-ng, or none) and
// writes every call to the trace.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace corvalith {

enum class Interrupt { No, Yes };

// A speech engine. interrupt = cancel what is being said and queued, then speak; otherwise queue.
class SpeechBackend {
  public:
    virtual ~SpeechBackend() = default;
    virtual Result<> speak(const std::string& text, bool interrupt) = 0;
    virtual Result<> stop() = 0;
    virtual std::string_view name() const = 0;
    // Waits until what was queued has been spoken, where the engine can tell (before an exit).
    virtual void finish() {}
};

class Speech {
  public:
    explicit Speech(std::unique_ptr<SpeechBackend> backend) : backend_(std::move(backend)) {}

    Result<> speak(const std::string& text, bool interrupt);
    Result<> speak(const std::string& text, Interrupt interrupt) {
        return speak(text, interrupt == Interrupt::Yes);
    }
    Result<> stop();
    void finish() { backend_->finish(); }

    std::string_view backend_name() const { return backend_->name(); }

  private:
    std::unique_ptr<SpeechBackend> backend_;
};

// The back-end chosen by CORVALITH_SPEECH: "auto" (speech-dispatcher, else espeak-ng), "speechd",
// "espeak" or "none". Fails with "Could not initialize TTS engine" and the cause.
Result<std::unique_ptr<SpeechBackend>> make_speech_backend();

}  // namespace corvalith
