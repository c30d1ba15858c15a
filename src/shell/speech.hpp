// Speech: all the program's output. One Speech per process, owned by the Context, called from the
// event-loop thread only. It forwards to a back-end (speech-dispatcher, espeak-ng, or none: see
// platform/) and writes every call to the trace.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/modes.hpp"
#include "core/result.hpp"

namespace corvalith {

// A speech engine. Interrupt::Yes = cancel what is being said and queued, then speak; otherwise
// queue.
class SpeechBackend {
  public:
    virtual ~SpeechBackend() = default;
    virtual Result<> speak(const std::string& text, Interrupt interrupt) = 0;
    virtual Result<> stop() = 0;
    virtual std::string_view name() const = 0;
    // Waits until what was queued has been spoken, where the engine can tell (before an exit).
    virtual void finish() {}
};

class Speech {
  public:
    explicit Speech(std::unique_ptr<SpeechBackend> backend) : backend_(std::move(backend)) {}

    Result<> speak(const std::string& text, Interrupt interrupt);
    Result<> stop();
    void finish() { backend_->finish(); }

    std::string_view backend_name() const { return backend_->name(); }

  private:
    std::unique_ptr<SpeechBackend> backend_;
};

}  // namespace corvalith
