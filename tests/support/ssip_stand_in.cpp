/*
 * Serves a small SSIP conversation over a unix socket: an acceptor thread starts one worker thread
 * per client, and each worker splits the byte stream into CRLF lines, switching to data mode after
 * SPEAK until the end-of-data marker. Entries are appended under mutex_ and changed_ is notified,
 * so wait_for can block on them from the test thread. One byte written to the wake pipe makes
 * every thread's poll return, which is how the destructor ends all loops before joining them.
 */
#include "support/ssip_stand_in.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/socket_io.hpp"

namespace corvalith::testing {
namespace {

constexpr std::string_view kEndOfData = "\r\n.\r\n";

bool starts_with(const std::string& line, std::string_view prefix) {
    // rfind from position 0 compares only at the start, so this is a prefix test.
    return line.rfind(prefix, 0) == 0;
}

// SSIP commands are not case-sensitive (libspeechd sends "speak", the rest in capitals).
bool command_is(const std::string& line, std::string_view name) {
    if (line.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != name[i]) return false;
    // The name must end the line or be followed by a space, so "STOP" does not match "STOPALL";
    // names must be given in capitals, since only the line is uppercased.
    return line.size() == name.size() || line[name.size()] == ' ';
}

// The reply a quiet, healthy service gives to a command other than SPEAK.
std::string reply_to(const std::string& command) {
    if (command_is(command, "SET SELF CLIENT_NAME")) return "208 OK CLIENT NAME SET\r\n";
    if (command_is(command, "SET SELF PRIORITY")) return "202 OK PRIORITY SET\r\n";
    if (command_is(command, "CANCEL")) return "210 OK CANCELED\r\n";
    if (command_is(command, "STOP")) return "210 OK STOPPED\r\n";
    if (command_is(command, "QUIT")) return "231 HAPPY HACKING\r\n";
    return "200 OK\r\n";
}

// The sender doubles a dot that begins a line of the data block; this takes the second one away.
std::string undo_dot_escaping(std::string data) {
    if (starts_with(data, "..")) data.erase(0, 1);
    // Searching again from at + 3 starts just past the removed dot, so a line beginning with three
    // dots loses only one.
    for (std::size_t at = data.find("\r\n.."); at != std::string::npos;
         at = data.find("\r\n..", at + 3))
        data.erase(at + 2, 1);
    return data;
}

// Waits for `fd` or the wake-up pipe; false once the stand-in is closing.
bool wait_readable(int fd, int wake) {
    pollfd watched[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    while (::poll(watched, 2, -1) < 0) {
        if (errno != EINTR) return false;
    }
    // The wake pipe is never drained, so once it is written every later poll in any thread returns
    // at once and the loops end.
    return (watched[1].revents & POLLIN) == 0;
}

}  // namespace

SsipStandIn::SsipStandIn() {
    const std::string path = (dir_.path() / "ssip.sock").string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
    // Copies the terminating NUL too; the size check leaves room for it.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::pipe(wake_) != 0)
        throw std::runtime_error("cannot listen on " + path);
    // The thread starts only after the listener and pipe opened, since any failure throws first.
    acceptor_ = std::thread([this] { accept_loop(); });
}

SsipStandIn::~SsipStandIn() {
    (void)!::write(wake_[1], "x", 1);
    acceptor_.join();
    // Workers are joined after the acceptor, so no new worker is added while this loop runs.
    for (auto& worker : workers_) worker.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string SsipStandIn::address() const {
    return "unix_socket:" + (dir_.path() / "ssip.sock").string();
}

std::vector<std::string> SsipStandIn::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

bool SsipStandIn::wait_for(const std::string& command, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        for (const auto& c : commands_)
            if (c == command) return true;
        return false;
    });
}

int SsipStandIn::connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

int SsipStandIn::disconnected() const {
    std::lock_guard lock(mutex_);
    return disconnected_;
}

void SsipStandIn::record(std::string entry) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(entry));
    }
    changed_.notify_all();
}

void SsipStandIn::accept_loop() {
    while (wait_readable(listener_, wake_[0])) {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        std::lock_guard lock(mutex_);
        ++connected_;
        workers_.emplace_back([this, client] { serve(client); });
    }
}

// Reads command lines; after SPEAK's "230" the bytes up to "\r\n.\r\n" are the text.
void SsipStandIn::serve(int client) {
    std::string pending;
    bool in_data = false;
    bool open = true;
    int message_id = 0;
    char chunk[4096];
    while (open && wait_readable(client, wake_[0])) {
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        pending.append(chunk, static_cast<std::size_t>(n));
        for (;;) {
            if (in_data) {
                const std::size_t end = pending.find(kEndOfData);
                if (end == std::string::npos) break;
                // The text stops before the marker's leading CRLF: a block "hello\r\n.\r\n" is
                // recorded as "SPEAK hello".
                record("SPEAK " + undo_dot_escaping(pending.substr(0, end)));
                pending.erase(0, end + kEndOfData.size());
                in_data = false;
                send_all(client,
                         "225-" + std::to_string(++message_id) + "\r\n225 OK MESSAGE QUEUED\r\n");
                // One recv may carry several commands or a whole SPEAK block, so the loop keeps
                // parsing before reading again.
                continue;
            }
            const std::size_t end = pending.find("\r\n");
            if (end == std::string::npos) break;
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 2);
            if (command_is(command, "SPEAK")) {
                in_data = true;
                // SPEAK itself gets no entry; its entry is made when the data block ends.
                send_all(client, "230 OK RECEIVING DATA\r\n");
                continue;
            }
            record(command);
            send_all(client, reply_to(command));
            // After QUIT the socket is closed even if more bytes are pending.
            if (command_is(command, "QUIT")) {
                open = false;
                break;
            }
        }
    }
    ::close(client);
    {
        std::lock_guard lock(mutex_);
        ++disconnected_;
    }
    changed_.notify_all();
}

}  // namespace corvalith::testing
