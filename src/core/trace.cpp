/*
 * Holds one process-wide sink behind a mutex, together with a start time taken when the state is
 * first touched by any call here. open_from_environment installs a sink that appends each event to
 * a file as one JSON line. set_sink swaps that sink, and emit stamps each event with "ms" and
 * forwards it. The typed helpers build named events, but only after checking that a sink is set.
 */
#include "core/trace.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace corvalith::trace {
namespace {

struct State {
    std::mutex mutex;
    Sink sink;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// A function-local static is built on first use, so "ms" counts from the first trace call of any
// kind, not from the file's opening.
State& state() {
    static State instance;
    return instance;
}

}  // namespace

void open_from_environment() {
    const char* path = std::getenv("CORVALITH_TRACE");
    // An unset or empty variable leaves the sink empty, so every helper returns at once.
    if (path == nullptr || *path == '\0') return;
    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr) return;
    set_sink([file](const nlohmann::json& event) {
        // The replace handler swaps invalid UTF-8 for U+FFFD instead of throwing from inside emit.
        std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file);
        // Flushing after each line keeps the file complete up to the last event if the process
        // ends abruptly.
        std::fflush(file);
    });
}

void set_sink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

bool enabled() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<bool>(s.sink);
}

// The sink runs while the mutex is held, so a sink must not call back into set_sink, enabled or
// emit.
void emit(nlohmann::json event) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Checked again under the lock, because the sink may have been cleared since a helper's
    // enabled() check.
    if (!s.sink) return;
    auto elapsed = std::chrono::steady_clock::now() - s.start;
    nlohmann::json line = {
        {"ms", std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()}};
    // Keys of the event overwrite "ms" if the event brings its own.
    line.update(event);
    s.sink(line);
}

void speak(const std::string& text, Interrupt interrupt) {
    // Returning early skips building the JSON object when tracing is off.
    if (!enabled()) return;
    emit({{"event", "speak"}, {"text", text}, {"interrupt", interrupt == Interrupt::Yes}});
}

void speech_stop() {
    if (!enabled()) return;
    emit({{"event", "speech_stop"}});
}

void sound(const std::string& path, Looping looping) {
    if (!enabled()) return;
    emit({{"event", "sound"}, {"path", path}, {"looping", looping == Looping::Yes}});
}

void sound_at(const std::string& path, std::int32_t x, std::int32_t y, Looping looping) {
    if (!enabled()) return;
    emit({{"event", "sound"},
          {"path", path},
          {"looping", looping == Looping::Yes},
          {"x", x},
          {"y", y}});
}

void send(const std::string& message, nlohmann::json fields) {
    if (!enabled()) return;
    emit({{"event", "send"}, {"message", message}, {"fields", std::move(fields)}});
}

void recv(const std::string& message) {
    if (!enabled()) return;
    emit({{"event", "recv"}, {"message", message}});
}

void exit(int status) {
    if (!enabled()) return;
    emit({{"event", "exit"}, {"status", status}});
}

}  // namespace corvalith::trace
