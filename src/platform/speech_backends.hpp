// The speech back-ends behind Speech.
#pragma once

#include <chrono>
#include <memory>

#include "shell/speech.hpp"

namespace corvalith::platform {

// Says nothing (tests, headless runs).
std::unique_ptr<SpeechBackend> make_silent_speech();

// speech-dispatcher, the service screen readers use. Connecting blocks for a long time when the
// service has no working audio output, so the connection is given `limit` and abandoned after it.
Result<std::unique_ptr<SpeechBackend>> make_speechd_speech(std::chrono::milliseconds limit);

// espeak-ng through its own audio output.
Result<std::unique_ptr<SpeechBackend>> make_espeak_speech();

// The back-end chosen by CORVALITH_SPEECH: "auto" (speech-dispatcher, else espeak-ng), "speechd",
// "espeak" or "none". Fails with "Could not initialize TTS engine" and the cause.
Result<std::unique_ptr<SpeechBackend>> make_speech_backend();

}  // namespace corvalith::platform
