// Child processes for end-to-end tests: start a program with changes to the environment, a working
// folder and captured output, wait for it with a limit, and read files it wrote.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvalith::testing {

struct ProcessOptions {
    std::vector<std::string> argv;
    // A value sets the variable, nullopt removes it; the rest of the environment is inherited.
    std::map<std::string, std::optional<std::string>> env;
    std::filesystem::path cwd;
    std::filesystem::path stdout_file = "/dev/null";
    std::filesystem::path stderr_file = "/dev/null";
};

class Process {
  public:
    explicit Process(const ProcessOptions& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit status (128 + signal for a signal), or nullopt if still running after `limit`.
    std::optional<int> wait_for(std::chrono::milliseconds limit);
    bool running();
    void kill();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a shell command to its end; returns its exit status and fills `output` with its stdout.
int run_shell(const std::string& command, std::string* output = nullptr);

std::string read_file(const std::filesystem::path& path);

// Polls `condition` every 20 ms until it holds or `limit` passes.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// The built binaries (CORVALITH_BINARY_DIR, set by ctest) and the source tree.
std::filesystem::path binary_dir();
std::filesystem::path source_dir();

}  // namespace corvalith::testing
