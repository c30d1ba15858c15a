// Parses arbitrary bytes as corvalith.json. Whatever it accepts must be a usable configuration:
// a host, a port from 1 to 65535 and three keys in the canonical Fernet form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/deployment.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalith::config;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    auto deployment = parse_deployment(json, "corvalith.json");
    if (!deployment) return 0;
    if (deployment->server_host.empty() || deployment->server_port == 0 ||
        !is_fernet_key_text(deployment->network_key) ||
        !is_fernet_key_text(deployment->settings_key) ||
        !is_fernet_key_text(deployment->sound_bank_key))
        std::abort();
    return 0;
}
