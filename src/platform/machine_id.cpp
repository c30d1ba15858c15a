#include "platform/machine_id.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace corvalith::platform {

Result<std::string> read_machine_id(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // An empty file is a machine whose identifier was never set up: try the next one.
        if (!text.empty()) return text;
    }
    return fail("Could not read the machine identifier");
}

Result<std::string> read_machine_id() {
    return read_machine_id({"/etc/machine-id", "/var/lib/dbus/machine-id"});
}

bool development_run() {
    return std::getenv("CORVALITH_DEV") != nullptr;
}

}  // namespace corvalith::platform
