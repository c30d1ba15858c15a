/*
 * Builds the deployment settings from a JSON file and from environment variables. read_source
 * finds the file (CORVALITH_CONFIG or the default name), reads it if present and checks that it
 * holds an object. find looks each Field up in the environment first and then in the file, and it
 * carries the origin of the value for messages. The read_* functions type-check each value and
 * apply defaults. The four public entry points combine these steps differently. Error messages
 * name only the field and its origin and never the value, since three of the values are keys.
 */
#include "config/deployment.hpp"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/file.hpp"
#include "net/base64url.hpp"

namespace corvalith::config {

namespace {

namespace fs = std::filesystem;

// A relative name, so it resolves against the working folder.
constexpr const char* kDefaultFile = "corvalith.json";
constexpr const char* kDefaultHost = "127.0.0.1";

// Pairs each JSON key with the environment variable that takes precedence over it.
struct Field {
    const char* name;         // the key in corvalith.json
    const char* environment;  // the variable that overrides it
};

constexpr Field kHost{"server_host", "CORVALITH_SERVER_HOST"};
constexpr Field kPort{"server_port", "CORVALITH_SERVER_PORT"};
constexpr Field kNetworkKey{"network_key", "CORVALITH_NETWORK_KEY"};
constexpr Field kSettingsKey{"settings_key", "CORVALITH_SETTINGS_KEY"};
constexpr Field kSoundBankKey{"sound_bank_key", "CORVALITH_SOUND_BANK_KEY"};

// An unset or empty variable gives nothing.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    // An exported but empty variable counts as unset, so the file's value applies.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// The configuration file as read: its name for messages, its object when it exists.
struct Source {
    std::string label;
    // Stays empty when the file is absent, and find then sees only the environment.
    std::optional<nlohmann::json> object;
};

// Parses the text of the configuration file into `source`.
Result<> parse_source(std::string_view text, Source& source) {
    try {
        source.object = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        // The library's message quotes the text near the fault, which may be a key.
        return fail(source.label + ": not valid JSON");
    }
    // Valid JSON that is not an object, such as "[1,2]" or "80", is rejected here.
    if (!source.object->is_object()) return fail(source.label + ": not a JSON object");
    return ok();
}

Result<Source> read_source() {
    const std::optional<std::string> named = environment("CORVALITH_CONFIG");
    const fs::path file = named ? fs::path(*named) : fs::path(kDefaultFile);
    Source source{file.string(), std::nullopt};
    // A read error is the outer failure, and an absent file is an empty inner optional.
    auto text = read_file_if_present(file, kTextFileLimit);
    if (!text) return fail(source.label + ": " + text.error().message());
    if (!*text) {
        // A file named on purpose must be there; the default one may be replaced by variables.
        if (named) return fail(source.label + " (named by CORVALITH_CONFIG) does not exist");
        // Not an error: every value may still come from the environment.
        return source;
    }
    TRY(parse_source(**text, source));
    return source;
}

// One value as found, with where it came from; nothing when it is given nowhere.
struct Raw {
    std::string origin;
    nlohmann::json value;
};

std::optional<Raw> find(const Source& source, const Field& field) {
    // An environment value is always a JSON string, so CORVALITH_SERVER_PORT=8080 reaches
    // port_number as the text "8080".
    if (auto text = environment(field.environment)) return Raw{field.environment, std::move(*text)};
    if (source.object && source.object->contains(field.name)) {
        // The value is kept with whatever JSON type it has, and each reader checks that type
        // itself.
        return Raw{source.label, source.object->at(field.name)};
    }
    return std::nullopt;
}

// There are two wordings: the file is absent altogether, or it exists but lacks this key.
tl::unexpected<Error> missing(const Source& source, const Field& field) {
    if (!source.object) {
        return fail(source.label + " does not exist and " + field.environment + " is not set: no " +
                    field.name);
    }
    return fail(source.label + ": " + field.name + " is missing (set it there or in " +
                field.environment + ")");
}

Result<std::string> read_host(const Source& source) {
    const std::optional<Raw> raw = find(source, kHost);
    // A host given nowhere takes the default, but one given as an empty text is an error.
    if (!raw) return std::string(kDefaultHost);
    if (!raw->value.is_string()) return fail(raw->origin + ": server_host is not a text");
    std::string host = raw->value.get<std::string>();
    if (host.empty()) return fail(raw->origin + ": server_host is empty");
    return host;
}

std::optional<std::uint16_t> port_number(const nlohmann::json& value) {
    std::uint64_t number = 0;
    // Only non-negative JSON integers pass here, so -1 and 80.5 fall through to the rejection
    // below.
    if (value.is_number_unsigned()) {
        number = value.get<std::uint64_t>();
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        const char* end = text.data() + text.size();
        // from_chars takes no sign or spaces, and the ptr check rejects trailing text, so "80x"
        // fails; "99999999999999999999" fails with out-of-range.
        const auto result = std::from_chars(text.data(), end, number);
        if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Zero is rejected, and so is "65536", which parses but does not fit.
    if (number < 1 || number > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(number);
}

Result<std::uint16_t> read_port(const Source& source) {
    const std::optional<Raw> raw = find(source, kPort);
    // The port Deployment defaults to when it is given nowhere.
    if (!raw) return Deployment{}.server_port;
    const std::optional<std::uint16_t> port = port_number(raw->value);
    if (!port) return fail(raw->origin + ": server_port is not a port number (1 to 65535)");
    return *port;
}

Result<std::string> read_key(const Source& source, const Field& field) {
    const std::optional<Raw> raw = find(source, field);
    if (!raw) return missing(source, field);
    // Built from the origin and field name only, so the rejected key text never appears in the
    // message.
    const std::string invalid = raw->origin + ": " + field.name +
                                " is not a valid Fernet key (44 characters of URL-safe base64)";
    if (!raw->value.is_string()) return fail(invalid + ": not a text");
    if (!is_fernet_key_text(raw->value.get<std::string>())) return fail(invalid);
    return raw->value.get<std::string>();
}

// The fields are read in a fixed order, and the first failure ends the load and is the one
// reported.
Result<Deployment> read_values(const Source& source) {
    Deployment deployment;
    TRY_ASSIGN(deployment.server_host, read_host(source));
    TRY_ASSIGN(deployment.server_port, read_port(source));
    TRY_ASSIGN(deployment.network_key, read_key(source, kNetworkKey));
    TRY_ASSIGN(deployment.settings_key, read_key(source, kSettingsKey));
    TRY_ASSIGN(deployment.sound_bank_key, read_key(source, kSoundBankKey));
    return deployment;
}

}  // namespace

bool is_fernet_key_text(std::string_view text) {
    // 32 bytes encode as ten full groups (40 characters) plus two bytes in 3 characters and one
    // '=', which gives 44. The cheap checks run first, and decoding then checks the alphabet and
    // the size.
    if (text.size() != 44 || text.back() != '=') return false;
    const auto bytes = dm::base64url_decode(text, dm::Padding::Required);
    return bytes && bytes->size() == 32;
}

Result<Deployment> load_deployment() {
    TRY_ASSIGN(const Source source, read_source());
    return read_values(source);
}

Result<Deployment> parse_deployment(std::string_view json, std::string label) {
    Source source{std::move(label), std::nullopt};
    TRY(parse_source(json, source));
    return read_values(source);
}

Result<std::string> load_sound_bank_key() {
    // With the key in the environment no file is needed, nor read.
    if (environment(kSoundBankKey.environment)) return read_key(Source{}, kSoundBankKey);
    TRY_ASSIGN(const Source source, read_source());
    return read_key(source, kSoundBankKey);
}

Result<ServerDeployment> load_server_deployment() {
    // A server reads only the port and the network key, so a bad host or a bad client key in the
    // file does not stop it.
    TRY_ASSIGN(const Source source, read_source());
    ServerDeployment deployment;
    TRY_ASSIGN(deployment.server_port, read_port(source));
    TRY_ASSIGN(deployment.network_key, read_key(source, kNetworkKey));
    return deployment;
}

}  // namespace corvalith::config
