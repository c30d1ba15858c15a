#include "config/settings_json.hpp"

#include <nlohmann/json.hpp>

namespace corvalith::config {

std::string serialise_settings(const Settings::Map& map) {
    // nlohmann's object keeps its keys sorted, so equal maps give equal files. Its dump(2) writes
    // exactly our layout: "{}" when empty, else one two-space indented line per entry, with the
    // short escapes for \b \f \n \r \t, \u00xx in lower-case hex for other controls and UTF-8
    // left as it is. Values that are not UTF-8 get U+FFFD instead of throwing.
    const nlohmann::json object(map);
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<Settings::Map> parse_settings(std::string_view json) {
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::exception&) {
        // The library's message quotes the text around the fault; keep that out of logs.
        return fail("not valid JSON");
    }
    if (!value.is_object()) return fail("not a JSON object");
    Settings::Map map;
    for (const auto& [key, entry] : value.items()) {
        if (!entry.is_string()) return fail("the value of \"" + key + "\" is not a string");
        map.emplace(key, entry.get<std::string>());
    }
    return map;
}

}  // namespace corvalith::config
