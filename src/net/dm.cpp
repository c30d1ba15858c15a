#include "net/dm.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "core/utf8.hpp"
#include "net/base64url.hpp"

namespace corvalith::dm {

namespace {

constexpr std::uint8_t kVersion = 0x80;
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kHalfKey = 16;
constexpr std::size_t kTimestampBytes = 8;
constexpr std::size_t kIvBytes = 16;
constexpr std::size_t kBlockBytes = 16;
constexpr std::size_t kHmacBytes = 32;
constexpr std::size_t kHeaderBytes = 1 + kTimestampBytes + kIvBytes;
constexpr std::uint64_t kMaxFutureSkewSeconds = 60;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using Hmac = std::array<std::uint8_t, kHmacBytes>;

// Sealing cannot go on without these; carrying on would send predictable or unsealed data.
[[noreturn]] void fatal(const char* what) {
    std::fprintf(stderr, "corvalith: fatal: %s\n", what);
    std::abort();
}

CipherContext new_cipher_context() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) fatal("cannot allocate a cipher context");
    return context;
}

std::uint64_t now_seconds() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    if (seconds < 0) fatal("the system clock is set before 1970");
    return static_cast<std::uint64_t>(seconds);
}

Hmac compute_hmac(const std::array<std::uint8_t, kHalfKey>& key,
                  std::span<const std::uint8_t> data) {
    Hmac mac{};
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
             mac.data(), &length) == nullptr ||
        length != kHmacBytes) {
        fatal("HMAC-SHA256 failed");
    }
    return mac;
}

// The last 32 bytes are the HMAC of everything before them; compared in constant time.
bool signature_holds(const std::array<std::uint8_t, kHalfKey>& key,
                     std::span<const std::uint8_t> bytes) {
    const std::size_t signed_length = bytes.size() - kHmacBytes;
    const Hmac expected = compute_hmac(key, bytes.first(signed_length));
    return CRYPTO_memcmp(expected.data(), bytes.data() + signed_length, kHmacBytes) == 0;
}

void append_big_endian(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

std::uint64_t read_big_endian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
    return value;
}

// Appends the CBC ciphertext (with PKCS#7 padding) of the plaintext to `out`.
void encrypt_into(std::vector<std::uint8_t>& out, const std::array<std::uint8_t, kHalfKey>& key,
                  std::span<const std::uint8_t> iv, std::span<const std::uint8_t> plaintext) {
    const CipherContext context = new_cipher_context();
    const std::size_t start = out.size();
    out.resize(start + plaintext.size() + kBlockBytes);
    int written = 0;
    int final_written = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data() + start, &written, plaintext.data(),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + start + written, &final_written) != 1) {
        fatal("AES-128-CBC encryption failed");
    }
    out.resize(start + static_cast<std::size_t>(written + final_written));
}

Result<std::vector<std::uint8_t>> decrypt(const std::array<std::uint8_t, kHalfKey>& key,
                                          std::span<const std::uint8_t> iv,
                                          std::span<const std::uint8_t> ciphertext) {
    if (ciphertext.empty() || ciphertext.size() % kBlockBytes != 0) return fail("invalid token");
    const CipherContext context = new_cipher_context();
    std::vector<std::uint8_t> plaintext(ciphertext.size() + kBlockBytes);
    int written = 0;
    int final_written = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), plaintext.data(), &written, ciphertext.data(),
                          static_cast<int>(ciphertext.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &final_written) != 1) {
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        return fail("invalid token");
    }
    plaintext.resize(static_cast<std::size_t>(written + final_written));
    return plaintext;
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Result<PayloadSealer> PayloadSealer::create(std::string_view key_text) {
    while (!key_text.empty() && key_text.back() == '=') key_text.remove_suffix(1);
    std::optional<std::vector<std::uint8_t>> key = base64url_decode(key_text, Padding::Absent);
    if (!key || key->size() != kKeyBytes) {
        if (key) OPENSSL_cleanse(key->data(), key->size());
        return fail(
            "not a valid Fernet key (32 bytes written as 44 characters of URL-safe base64)");
    }
    PayloadSealer sealer;
    std::copy_n(key->begin(), kHalfKey, sealer.signing_key_.begin());
    std::copy_n(key->begin() + kHalfKey, kHalfKey, sealer.encryption_key_.begin());
    OPENSSL_cleanse(key->data(), key->size());
    return sealer;
}

PayloadSealer::PayloadSealer(PayloadSealer&& other) noexcept
    : signing_key_(other.signing_key_), encryption_key_(other.encryption_key_) {
    other.wipe();
}

PayloadSealer& PayloadSealer::operator=(PayloadSealer&& other) noexcept {
    if (this != &other) {
        signing_key_ = other.signing_key_;
        encryption_key_ = other.encryption_key_;
        other.wipe();
    }
    return *this;
}

PayloadSealer::~PayloadSealer() {
    wipe();
}

void PayloadSealer::wipe() noexcept {
    OPENSSL_cleanse(signing_key_.data(), signing_key_.size());
    OPENSSL_cleanse(encryption_key_.data(), encryption_key_.size());
}

std::string PayloadSealer::seal(std::span<const std::uint8_t> plaintext) const {
    return seal_at(plaintext, now_seconds());
}

std::string PayloadSealer::seal(std::string_view plaintext) const {
    return seal(as_bytes(plaintext));
}

std::string PayloadSealer::seal_at(std::span<const std::uint8_t> plaintext,
                                   std::uint64_t timestamp) const {
    std::array<std::uint8_t, kIvBytes> iv{};
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
        fatal("the random source failed");
    }
    std::vector<std::uint8_t> raw;
    raw.reserve(kHeaderBytes + plaintext.size() + kBlockBytes + kHmacBytes);
    raw.push_back(kVersion);
    append_big_endian(raw, timestamp);
    raw.insert(raw.end(), iv.begin(), iv.end());
    encrypt_into(raw, encryption_key_, iv, plaintext);
    const Hmac mac = compute_hmac(signing_key_, raw);
    raw.insert(raw.end(), mac.begin(), mac.end());
    return base64url_encode(raw);
}

Result<std::vector<std::uint8_t>> PayloadSealer::open(std::span<const std::uint8_t> token) const {
    if (!is_valid_utf8(token)) return fail("token is not UTF-8 text");
    const std::string_view text(reinterpret_cast<const char*>(token.data()), token.size());
    const std::optional<std::vector<std::uint8_t>> raw = base64url_decode(text, Padding::Required);
    if (!raw || raw->size() < 1 + kTimestampBytes || (*raw)[0] != kVersion) {
        return fail("invalid token");
    }
    const std::span<const std::uint8_t> bytes(*raw);
    const std::uint64_t timestamp = read_big_endian(bytes.subspan(1, kTimestampBytes));
    // Tokens of any age open; only a clock far behind the sender's is refused.
    if (timestamp > now_seconds() + kMaxFutureSkewSeconds) return fail("invalid token");
    if (bytes.size() < kHeaderBytes + kHmacBytes) return fail("invalid token");

    if (!signature_holds(signing_key_, bytes)) return fail("invalid token");
    const std::size_t signed_length = bytes.size() - kHmacBytes;
    const auto iv = bytes.subspan(1 + kTimestampBytes, kIvBytes);
    const auto ciphertext = bytes.subspan(kHeaderBytes, signed_length - kHeaderBytes);
    return decrypt(encryption_key_, iv, ciphertext);
}

Result<std::vector<std::uint8_t>> PayloadSealer::open(std::string_view token) const {
    return open(as_bytes(token));
}

bool PayloadSealer::stamped_ahead(std::string_view token) const {
    const std::optional<std::vector<std::uint8_t>> raw = base64url_decode(token, Padding::Required);
    if (!raw || raw->size() < kHeaderBytes + kHmacBytes || (*raw)[0] != kVersion) return false;
    const std::span<const std::uint8_t> bytes(*raw);
    const std::uint64_t timestamp = read_big_endian(bytes.subspan(1, kTimestampBytes));
    if (timestamp <= now_seconds() + kMaxFutureSkewSeconds) return false;
    return signature_holds(signing_key_, bytes);
}

}  // namespace corvalith::dm
