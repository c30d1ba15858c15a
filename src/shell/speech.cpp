/*
 * Each call is written to the trace before it reaches the back-end, so failed calls are traced
 * too.
 */
#include "shell/speech.hpp"

#include "core/trace.hpp"

namespace corvalith {

Result<> Speech::speak(const std::string& text, Interrupt interrupt) {
    trace::speak(text, interrupt);
    return backend_->speak(text, interrupt);
}

Result<> Speech::stop() {
    trace::speech_stop();
    return backend_->stop();
}

}  // namespace corvalith
