/*
 * Records fatal errors. install routes std::terminate and fatal signals into record, and raise
 * records a message with its source location; each then ends the process. record formats a
 * backtrace, shows the message box unless disabled, and appends the message and backtrace to the
 * log file, warning on the standard error stream when opening, writing or closing fails. The
 * message box pointer and the in-signal flag are atomics shared across threads; the thread name is
 * kept per thread.
 */
#include "shell/panic.hpp"

#include <atomic>
#include <boost/stacktrace.hpp>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

namespace corvalith::panic {
namespace {

thread_local std::string t_thread_name;
std::atomic<bool> g_in_signal{false};
std::atomic<MessageBox> g_message_box{nullptr};

std::string thread_name() {
    return t_thread_name.empty() ? "<unnamed>" : t_thread_name;
}

void show_message_box(const std::string& text) {
    const char* no_dialogs = std::getenv("CORVALITH_NO_DIALOGS");
    MessageBox show = g_message_box.load();
    if (no_dialogs != nullptr || show == nullptr) return;
    show(text);
}

[[noreturn]] void on_terminate() {
    std::string description = "panicked at 'uncaught exception'";
    // current_exception is non-null when terminate runs with an exception active; rethrowing it is
    // how the handler reaches what() of a std::exception.
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            description = std::string("panicked at '") + e.what() + "' (uncaught exception)";
        } catch (...) {
            description = "panicked at 'uncaught exception of unknown type'";
        }
    }
    record(description);
    std::_Exit(101);
}

void on_signal(int signal) {
    // A second fault while recording ends the process the default way.
    std::signal(signal, SIG_DFL);
    if (g_in_signal.exchange(true)) std::raise(signal);
    // Best effort: formatting the backtrace is not async-signal-safe, but the process is dying and
    // a record is worth the risk. No message box from a signal handler.
    std::string description = std::string("panicked at 'fatal signal ") + strsignal(signal) + "'";
    // Setting CORVALITH_NO_DIALOGS makes show_message_box skip the dialog inside record; the
    // string is static because putenv keeps the pointer itself rather than a copy.
    static const char no_dialogs[] = "CORVALITH_NO_DIALOGS=1";
    putenv(const_cast<char*>(no_dialogs));
    record(description);
    // The handler was reset to SIG_DFL above, so this raise ends the process with the signal's
    // default action.
    std::raise(signal);
}

}  // namespace

void install() {
    set_thread_name("main");
    std::set_terminate(on_terminate);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, on_signal);
}

void set_message_box(MessageBox show) {
    g_message_box.store(show);
}

void set_thread_name(const std::string& name) {
    t_thread_name = name;
}

std::string record(const std::string& description, const std::filesystem::path& log_path) {
    std::ostringstream trace;
    trace << boost::stacktrace::stacktrace();
    const std::string message = "thread '" + thread_name() + "' " + description;
    show_message_box(message);
    std::FILE* file = std::fopen(log_path.c_str(), "a");
    if (file == nullptr) {
        std::fprintf(stderr, "Warning: Could not open panics.log: %s\n", std::strerror(errno));
        return message;
    }
    const std::string entry = message + " \n " + trace.str() + "\n";
    bool written = std::fwrite(entry.data(), 1, entry.size(), file) == entry.size();
    // errno is saved straight after fwrite because fclose may overwrite it; a close failure only
    // supplies the error when the write itself succeeded.
    int write_errno = errno;
    if (std::fclose(file) != 0 && written) written = false, write_errno = errno;
    if (!written)
        std::fprintf(stderr, "Warning: Could not write to panics.log: %s\n",
                     std::strerror(write_errno));
    return message;
}

void raise(const std::string& message, std::source_location where) {
    record("panicked at '" + message + "', " + where.file_name() + ":" +
           std::to_string(where.line()));
    std::_Exit(101);
}

}  // namespace corvalith::panic
