// The cryptographic primitives a Fernet token needs, behind one small interface so that the token
// format (dm.cpp) is written once. The build picks one implementation: OpenSSL's libcrypto
// (net/posix/crypto_openssl.cpp) or Windows CNG (net/win32/crypto_cng.cpp).
//
// Failures of the platform's primitives (no memory for a cipher context, a random source that does
// not answer) cannot be carried on from safely: they end the process through `fatal`. Everything a
// received token can cause is a returned value instead.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace corvalith::dm::crypto {

inline constexpr std::size_t kKeyBytes = 16;
inline constexpr std::size_t kBlockBytes = 16;
inline constexpr std::size_t kMacBytes = 32;

using Key = std::array<std::uint8_t, kKeyBytes>;
using Mac = std::array<std::uint8_t, kMacBytes>;

// Fills `out` from the operating system's random source.
void random_bytes(std::span<std::uint8_t> out);

Mac hmac_sha256(const Key& key, std::span<const std::uint8_t> data);

// Appends the AES-128-CBC ciphertext of `plaintext` with PKCS#7 padding to `out`.
void aes128_cbc_encrypt(std::vector<std::uint8_t>& out, const Key& key,
                        std::span<const std::uint8_t> iv, std::span<const std::uint8_t> plaintext);

// The plaintext, or nullopt for a ciphertext of a bad length or with bad padding.
std::optional<std::vector<std::uint8_t>> aes128_cbc_decrypt(
    const Key& key, std::span<const std::uint8_t> iv, std::span<const std::uint8_t> ciphertext);

// PBKDF2 with HMAC-SHA256: `length` bytes derived from the password and salt (password hashes of
// the local server).
std::vector<std::uint8_t> pbkdf2_hmac_sha256(std::string_view password,
                                             std::span<const std::uint8_t> salt,
                                             std::uint32_t iterations, std::size_t length);

// Compares two equally long byte strings in time that does not depend on where they differ.
bool equal_in_constant_time(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// Overwrites the bytes with zeros in a way the compiler does not remove.
void wipe(std::span<std::uint8_t> bytes) noexcept;

// Reports a failed primitive on the standard error stream and aborts.
[[noreturn]] void fatal(const char* what);

}  // namespace corvalith::dm::crypto
