// The panic recorder: a fatal error of the program (an error that reached the event loop, a broken
// invariant, an uncaught exception, a fatal signal) is shown in a message box and appended to
// panics.log in the working folder with a backtrace, then the process ends.
//
// Any thread may panic; each panic writes its own record and takes no lock around the file.
#pragma once

#include <filesystem>
#include <source_location>
#include <string>

namespace corvalith::panic {

// Installs the recorder for std::terminate and for fatal signals. Call first thing in main.
void install();

// How the recorder shows a panic to the player: a function that shows `text` and returns when it
// is dismissed. The window system's message box (platform/) is installed by main; until then, and
// whenever CORVALITH_NO_DIALOGS is set, nothing is shown.
using MessageBox = void (*)(const std::string& text);
void set_message_box(MessageBox show);

// Names the calling thread in panic records ("main" for the event-loop thread).
void set_thread_name(const std::string& name);

// Records the panic and ends the process with a non-zero status.
[[noreturn]] void raise(const std::string& message,
                        std::source_location where = std::source_location::current());

// The recorder's steps without ending the process: message box (unless CORVALITH_NO_DIALOGS is
// set), then the record appended to `log_path`; failures go to the standard error stream as
// "Warning: Could not open panics.log: ..." or "Warning: Could not write to panics.log: ...".
// Returns the first line of the record ("thread '<name>' panicked at ...").
std::string record(const std::string& description,
                   const std::filesystem::path& log_path = "panics.log");

}  // namespace corvalith::panic
