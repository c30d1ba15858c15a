// The Fernet primitives over OpenSSL's libcrypto: EVP AES-128-CBC, HMAC-SHA256, RAND_bytes.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

#include "net/crypto.hpp"

namespace corvalith::dm::crypto {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Each cipher call gets its own context, and the deleter frees it on every return path.
CipherContext new_cipher_context() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) fatal("cannot allocate a cipher context");
    return context;
}

}  // namespace

void random_bytes(std::span<std::uint8_t> out) {
    // RAND_bytes returns 1 only on success, and any other result is treated as fatal.
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
        fatal("the random source failed");
    }
}

Mac hmac_sha256(const Key& key, std::span<const std::uint8_t> data) {
    Mac mac{};
    unsigned int length = 0;
    // The output length is checked too, so a Mac is returned only when all 32 bytes were written.
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
             mac.data(), &length) == nullptr ||
        length != kMacBytes) {
        fatal("HMAC-SHA256 failed");
    }
    return mac;
}

void aes128_cbc_encrypt(std::vector<std::uint8_t>& out, const Key& key,
                        std::span<const std::uint8_t> iv, std::span<const std::uint8_t> plaintext) {
    const CipherContext context = new_cipher_context();
    const std::size_t start = out.size();
    // Leaves room for the plaintext plus one block, since PKCS#7 always adds 1 to 16 bytes: 5
    // bytes encrypt to 16, and 16 bytes encrypt to 32.
    out.resize(start + plaintext.size() + kBlockBytes);
    int written = 0;
    int final_written = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data() + start, &written, plaintext.data(),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + start + written, &final_written) != 1) {
        fatal("AES-128-CBC encryption failed");
    }
    // Shrinks the buffer to what OpenSSL reported writing, dropping the unused slack.
    out.resize(start + static_cast<std::size_t>(written + final_written));
}

std::optional<std::vector<std::uint8_t>> aes128_cbc_decrypt(
    const Key& key, std::span<const std::uint8_t> iv, std::span<const std::uint8_t> ciphertext) {
    // CBC ciphertext comes in whole 16-byte blocks, so any other length is refused before OpenSSL
    // sees it.
    if (ciphertext.empty() || ciphertext.size() % kBlockBytes != 0) return std::nullopt;
    const CipherContext context = new_cipher_context();
    std::vector<std::uint8_t> plaintext(ciphertext.size() + kBlockBytes);
    int written = 0;
    int final_written = 0;
    // EVP_DecryptFinal_ex checks the padding, so bad padding arrives here as a failed call.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), plaintext.data(), &written, ciphertext.data(),
                          static_cast<int>(ciphertext.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &final_written) != 1) {
        // Partly decrypted bytes are cleared before the buffer is released.
        wipe(plaintext);
        return std::nullopt;
    }
    // Shrinking to the reported count removes the padding bytes.
    plaintext.resize(static_cast<std::size_t>(written + final_written));
    return plaintext;
}

std::vector<std::uint8_t> pbkdf2_hmac_sha256(std::string_view password,
                                             std::span<const std::uint8_t> salt,
                                             std::uint32_t iterations, std::size_t length) {
    // The buffer is sized to length up front, and PBKDF2 fills exactly that many bytes.
    std::vector<std::uint8_t> out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1) {
        fatal("PBKDF2-HMAC-SHA256 failed");
    }
    return out;
}

bool equal_in_constant_time(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // The lengths are compared first and a mismatch returns false at once; only the comparison of
    // the contents runs in constant time.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void wipe(std::span<std::uint8_t> bytes) noexcept {
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

}  // namespace corvalith::dm::crypto
