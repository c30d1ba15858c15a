/*
 * Finds the sound-bank key. A non-empty CORVALITH_SOUND_BANK_KEY is taken as it is. Otherwise the
 * JSON file named by CORVALITH_CONFIG, or corvalith.json in the working directory, must hold a
 * string field sound_bank_key.
 */
#include "bank_key.hpp"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace corvalith::bank {
namespace {

Result<nlohmann::json> read_json(const std::string& path) {
    std::ifstream in(path);
    if (!in) return fail("cannot open " + path);
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
        return fail(path + " is not valid JSON");
    }
}

}  // namespace

Result<std::string> find_sound_bank_key() {
    if (const char* key = std::getenv("CORVALITH_SOUND_BANK_KEY"); key != nullptr && *key != '\0')
        return std::string(key);
    const char* config = std::getenv("CORVALITH_CONFIG");
    // An empty variable counts as unset, the same as for the key.
    const std::string path = config != nullptr && *config != '\0' ? config : "corvalith.json";
    auto doc_read = read_json(path);
    if (!doc_read)
        return fail("no sound_bank_key: CORVALITH_SOUND_BANK_KEY is not set and " +
                    doc_read.error().message());
    const nlohmann::json& doc = *doc_read;
    // A non-object document, a missing field and a non-string value all give this one error, which
    // names the file but no value.
    if (!doc.is_object() || !doc.contains("sound_bank_key") ||
        !doc.at("sound_bank_key").is_string())
        return fail("sound_bank_key is missing from " + path +
                    " and CORVALITH_SOUND_BANK_KEY is not set");
    return doc.at("sound_bank_key").get<std::string>();
}

}  // namespace corvalith::bank
