// The diagnostic trace: one JSON object per line, appended to the file named by CORVALITH_TRACE and
// flushed per line, so tests and tools can follow what the program said, played and sent. Every
// event carries "ms", the milliseconds since the trace was opened. Passwords and keys never go in:
// callers write "***" in their place.
//
// Thread-safe: a mutex guards the sink (sounds may be traced from any thread).
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/modes.hpp"

namespace corvalith::trace {

using Sink = std::function<void(const nlohmann::json&)>;

// Opens the file named by CORVALITH_TRACE, if the variable is set. Without it, tracing is off.
void open_from_environment();

// Replaces the sink (tests record events in memory); an empty function turns tracing off.
void set_sink(Sink sink);

bool enabled();

// Adds "ms" and hands the event to the sink. Invalid UTF-8 in texts is replaced, never thrown.
void emit(nlohmann::json event);

void speak(const std::string& text, Interrupt interrupt);
void speech_stop();
void sound(const std::string& path, Looping looping);
void sound_at(const std::string& path, std::int32_t x, std::int32_t y, Looping looping);
void send(const std::string& message, nlohmann::json fields);
void recv(const std::string& message);
void exit(int status);

}  // namespace corvalith::trace
