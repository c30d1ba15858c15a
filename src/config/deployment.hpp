// Deployment configuration: where the game server is and the three Fernet keys, read once at
// start-up from corvalith.json in the working folder (or the file CORVALITH_CONFIG names), each
// value overridable by its CORVALITH_* environment variable. No key is built into the program.
//
// The keys are secrets: nothing here logs them, and no error message contains them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace corvalith::config {

struct Deployment {
    std::string server_host;  // "127.0.0.1" when given nowhere
    std::uint16_t server_port = 18832;
    std::string network_key;
    std::string settings_key;
    std::string sound_bank_key;
};

// Reads the file and the environment. The file may be missing when the environment gives every
// key. A missing or malformed value is an error that names the value and where it came from.
Result<Deployment> load_deployment();

// The same from the text of a configuration file, named `label` in errors (the environment still
// overrides). load_deployment's parser on its own, for tests and the fuzzer.
Result<Deployment> parse_deployment(std::string_view json, std::string label);

// Only the sound-bank key, from the same places with the same checks and messages: what the bank
// tool needs. The file is not read when CORVALITH_SOUND_BANK_KEY is set.
Result<std::string> load_sound_bank_key();

// What a game server needs from the same file and variables: the port it listens on and the
// network key it shares with its players. The client's own keys are not required.
struct ServerDeployment {
    std::uint16_t server_port = 18832;
    std::string network_key;
};

Result<ServerDeployment> load_server_deployment();

// True for 44 characters of URL-safe base64 ending in "=" that decode to 32 bytes.
bool is_fernet_key_text(std::string_view text);

}  // namespace corvalith::config
