// The parts of support/process.hpp that need no child process, so the Windows tests have them too.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/process.hpp"

namespace corvalith::testing {

// Reads in binary mode, so line endings reach the caller unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The condition is checked before the deadline, so one already true returns true even with a zero
// limit. Between checks it sleeps 20 ms, so the call may run up to one sleep past the limit.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A variable that is unset or empty falls back to the value fixed when the tests were built.
static std::filesystem::path env_path(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : fallback;
}

std::filesystem::path binary_dir() {
    return env_path("CORVALITH_BINARY_DIR", CORVALITH_TEST_BINARY_DIR);
}
std::filesystem::path source_dir() {
    return env_path("CORVALITH_SOURCE_DIR", CORVALITH_TEST_SOURCE_DIR);
}

}  // namespace corvalith::testing
