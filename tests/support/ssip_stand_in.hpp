// A stand-in for the speech-dispatcher service: a unix socket in a temporary folder that speaks
// enough SSIP for libspeechd (client name, priority, cancel, SPEAK with its data block, QUIT) and
// answers every other command with a plain 2xx line. It never sends anything unasked, as a quiet
// service does, so a client's reader thread stays blocked in its read.
//
// What it was told is kept in order, one entry per command line ("CANCEL SELF"); a SPEAK and its
// data block make one entry, "SPEAK " followed by the text with the data block's dot escaping
// undone and its line ends as sent. One thread per client; the destructor closes every socket and
// joins every thread. The accessors may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"

namespace corvalith::testing {

class SsipStandIn {
  public:
    SsipStandIn();
    ~SsipStandIn();
    SsipStandIn(const SsipStandIn&) = delete;
    SsipStandIn& operator=(const SsipStandIn&) = delete;

    // The value for SPEECHD_ADDRESS: "unix_socket:" and the socket's path.
    std::string address() const;

    std::vector<std::string> commands() const;
    // Waits until a command equal to `command` has arrived.
    bool wait_for(const std::string& command,
                  std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    bool wait_spoken(const std::string& text) const { return wait_for("SPEAK " + text); }
    // Clients that connected, and clients whose connection has ended since.
    int connected() const;
    int disconnected() const;

  private:
    void accept_loop();
    void serve(int client);
    void record(std::string entry);

    TempDir dir_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // written once by the destructor: every thread's poll wakes up
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> commands_;
    int connected_ = 0;
    int disconnected_ = 0;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace corvalith::testing
