/*
 * Makes and checks PBKDF2 password hashes. Hashing draws a fresh salt and derives a fixed-length
 * hash; verifying derives it again with the stored salt and iteration count and compares the two.
 */
#include "server/password.hpp"

#include "net/crypto.hpp"

namespace corvalith::server {
namespace {

namespace crypto = dm::crypto;

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

}  // namespace

PasswordHash hash_password(std::string_view password, std::uint32_t iterations) {
    PasswordHash result;
    result.iterations = iterations;
    result.salt.resize(kSaltBytes);
    // A failing random source ends the process: it must not produce predictable salts.
    crypto::random_bytes(result.salt);
    result.hash = crypto::pbkdf2_hmac_sha256(password, result.salt, iterations, kHashBytes);
    return result;
}

bool verify_password(std::string_view password, const PasswordHash& stored) {
    // A stored hash of the wrong length, or one with zero iterations, never matches whatever the
    // password.
    if (stored.hash.size() != kHashBytes || stored.iterations == 0) return false;
    std::vector<std::uint8_t> computed =
        crypto::pbkdf2_hmac_sha256(password, stored.salt, stored.iterations, kHashBytes);
    const bool same = crypto::equal_in_constant_time(computed, stored.hash);
    // The derived bytes are wiped before the vector is freed.
    crypto::wipe(computed);
    return same;
}

}  // namespace corvalith::server
