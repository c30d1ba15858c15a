// Password hashes: PBKDF2-HMAC-SHA256 with a fresh random salt per password. The password itself
// is never kept or stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvalith::server {

// The work factor for new hashes; stored hashes keep the count they were made with.
inline constexpr std::uint32_t kPasswordIterations = 100'000;

struct PasswordHash {
    std::uint32_t iterations = 0;
    std::vector<std::uint8_t> salt;  // 16 random bytes
    std::vector<std::uint8_t> hash;  // 32 bytes
};

PasswordHash hash_password(std::string_view password,
                           std::uint32_t iterations = kPasswordIterations);

// Recomputes the hash and compares in constant time.
bool verify_password(std::string_view password, const PasswordHash& stored);

}  // namespace corvalith::server
