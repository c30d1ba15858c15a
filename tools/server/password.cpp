#include "server/password.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>

namespace corvalith::server {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::vector<std::uint8_t> derive(std::string_view password, const std::vector<std::uint8_t>& salt,
                                 std::uint32_t iterations) {
    std::vector<std::uint8_t> out(kHashBytes);
    // Fails only on allocation failure or absurd parameters, which no caller passes.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1) {
        std::abort();
    }
    return out;
}

}  // namespace

PasswordHash hash_password(std::string_view password, std::uint32_t iterations) {
    PasswordHash result;
    result.iterations = iterations;
    result.salt.resize(kSaltBytes);
    // A failing random source must not produce predictable salts.
    if (RAND_bytes(result.salt.data(), static_cast<int>(result.salt.size())) != 1) std::abort();
    result.hash = derive(password, result.salt, iterations);
    return result;
}

bool verify_password(std::string_view password, const PasswordHash& stored) {
    if (stored.hash.size() != kHashBytes || stored.iterations == 0) return false;
    std::vector<std::uint8_t> computed = derive(password, stored.salt, stored.iterations);
    const bool same = CRYPTO_memcmp(computed.data(), stored.hash.data(), kHashBytes) == 0;
    OPENSSL_cleanse(computed.data(), computed.size());
    return same;
}

}  // namespace corvalith::server
