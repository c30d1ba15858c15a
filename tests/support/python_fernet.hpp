// A second Fernet implementation to check ours against: Debian's /usr/bin/python3 with
// python3-cryptography, run as a child process. Python does not run inside Wine: the Windows tests
// use tokens it recorded at build time instead, which serve python_fernet_seal for the plaintexts
// the tests seal, under python_fernet_key().
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvalith::testing {

// False when /usr/bin/python3 cannot import cryptography.fernet.
bool python_fernet_available();

// The key to seal and open with: a fresh one, or the key of the recorded tokens.
std::string python_fernet_key();

// Why Python cannot open our tokens in this run (Windows), or nullopt when it can.
std::optional<std::string> python_fernet_cannot_open();

// A token for the plaintext under the key, sealed by the Python implementation.
std::string python_fernet_seal(const std::string& key_text,
                               std::span<const std::uint8_t> plaintext);

// The plaintext the Python implementation finds in the token; nullopt when it refuses the token.
std::optional<std::vector<std::uint8_t>> python_fernet_open(const std::string& key_text,
                                                            const std::string& token);

}  // namespace corvalith::testing
