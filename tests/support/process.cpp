/*
 * Starts children with fork and execv, and tracks each one's exit through waitpid polls whose
 * result is cached in `status_`. Only the parent holds a positive `pid_`; the child never returns
 * from the constructor.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace corvalith::testing {

Process::Process(const ProcessOptions& options) {
    pid_ = fork();
    // The parent returns here. A failed fork leaves `pid_` at -1, which running and kill treat as
    // no process.
    if (pid_ != 0) return;
    for (const auto& [name, value] : options.env) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // Setup failures exit with 126 and a failed execv with 127, so the parent can tell them apart
    // from the program's own status.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    int out = open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(options.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (const auto& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // argv[0] must be a full path, since execv does not search PATH.
    execv(argv[0], argv.data());
    _exit(127);
}

Process::~Process() {
    if (running()) kill();
}

std::optional<int> Process::wait_for(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int raw = 0;
        pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // The status is kept because a child can be reaped only once. A kill by SIGKILL (9)
            // gives 128 + 9 = 137.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

bool Process::running() {
    // A zero limit polls once without waiting.
    return pid_ > 0 && !wait_for(std::chrono::milliseconds(0));
}

void Process::kill() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGKILL);
    // Waiting reaps the killed child, so it leaves no zombie.
    wait_for(std::chrono::seconds(5));
}

int run_shell(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    int raw = pclose(pipe);
    if (output != nullptr) *output = text;
    // A command ended by a signal gives -1, as does a failed popen.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace corvalith::testing
