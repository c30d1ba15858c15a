// Parses arbitrary bytes as the JSON inside settings.dat (what Settings::load has once the token is
// opened). Settings that parse must be saved and parsed again to the same map; anything else (a
// crash, a sanitizer report, an exception, a difference) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/settings.hpp"
#include "config/settings_json.hpp"
#include "core/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalith::config;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    // Load refuses text that is not UTF-8 before parsing; the parser must cope with it anyway.
    (void)corvalith::is_valid_utf8(json);
    auto map = parse_settings(json);
    if (!map) return 0;
    auto again = parse_settings(serialise_settings(*map));
    if (!again || *again != *map) std::abort();
    return 0;
}
