/*
 * Builds and opens Fernet tokens. Each token holds a version byte, a big-endian seconds timestamp,
 * a random 16-byte IV, the AES-128-CBC ciphertext and an HMAC-SHA256 over all of those, written as
 * URL-safe base64. create splits one decoded 32-byte key into a signing half and an encryption
 * half. seal stamps the current time and defers to seal_at, which encrypts and signs through the
 * crypto primitives. open undoes those steps and gives every refusal the same text, while
 * stamped_ahead repeats only the time and signature checks so that a caller can tell a clock
 * problem from damage.
 */
#include "net/dm.hpp"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/utf8.hpp"
#include "net/base64url.hpp"
#include "net/crypto.hpp"

namespace corvalith::dm {

namespace {

constexpr std::uint8_t kVersion = 0x80;
// The decoded key length: the first 16 bytes become the signing key and the last 16 the encryption
// key.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kHalfKey = crypto::kKeyBytes;
constexpr std::size_t kTimestampBytes = 8;
constexpr std::size_t kIvBytes = 16;
constexpr std::size_t kHmacBytes = crypto::kMacBytes;
// 25 bytes of version, timestamp and IV, which precede the ciphertext and are all covered by the
// HMAC.
constexpr std::size_t kHeaderBytes = 1 + kTimestampBytes + kIvBytes;
constexpr std::uint64_t kMaxFutureSkewSeconds = 60;

std::uint64_t now_seconds() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    // A negative count cannot be stored in the unsigned timestamp, so the process stops instead.
    if (seconds < 0) crypto::fatal("the system clock is set before 1970");
    return static_cast<std::uint64_t>(seconds);
}

// The last 32 bytes are the HMAC of everything before them; compared in constant time.
bool signature_holds(const crypto::Key& key, std::span<const std::uint8_t> bytes) {
    // Callers must first check that bytes holds at least the header and the MAC, or this
    // subtraction wraps.
    const std::size_t signed_length = bytes.size() - kHmacBytes;
    const crypto::Mac expected = crypto::hmac_sha256(key, bytes.first(signed_length));
    return crypto::equal_in_constant_time(expected, bytes.subspan(signed_length));
}

// Writes all 8 bytes, most significant first: 258 becomes 00 00 00 00 00 00 01 02.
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

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Result<PayloadSealer> PayloadSealer::create(std::string_view key_text) {
    while (!key_text.empty() && key_text.back() == '=') key_text.remove_suffix(1);
    // With trailing '=' already dropped, the padded 44-character key and the 43-character form
    // both decode here with padding absent.
    std::optional<std::vector<std::uint8_t>> key = base64url_decode(key_text, Padding::Absent);
    if (!key || key->size() != kKeyBytes) {
        if (key) crypto::wipe(*key);
        return fail(
            "not a valid Fernet key (32 bytes written as 44 characters of URL-safe base64)");
    }
    PayloadSealer sealer;
    std::copy_n(key->begin(), kHalfKey, sealer.signing_key_.begin());
    std::copy_n(key->begin() + kHalfKey, kHalfKey, sealer.encryption_key_.begin());
    crypto::wipe(*key);
    return sealer;
}

PayloadSealer::PayloadSealer(PayloadSealer&& other) noexcept
    : signing_key_(other.signing_key_), encryption_key_(other.encryption_key_) {
    // The source is left holding zeros, so only one live sealer carries the key bytes.
    other.wipe();
}

PayloadSealer& PayloadSealer::operator=(PayloadSealer&& other) noexcept {
    // Without this check a self-move would wipe the keys it had just kept.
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
    crypto::wipe(signing_key_);
    crypto::wipe(encryption_key_);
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
    crypto::random_bytes(iv);
    std::vector<std::uint8_t> raw;
    // PKCS#7 adds 1 to 16 bytes, so one block of slack is enough: a 5-byte plaintext gives 25 + 16
    // + 32 = 73 raw bytes.
    raw.reserve(kHeaderBytes + plaintext.size() + crypto::kBlockBytes + kHmacBytes);
    raw.push_back(kVersion);
    append_big_endian(raw, timestamp);
    raw.insert(raw.end(), iv.begin(), iv.end());
    crypto::aes128_cbc_encrypt(raw, encryption_key_, iv, plaintext);
    // The MAC covers the version, timestamp, IV and ciphertext already in raw.
    const crypto::Mac mac = crypto::hmac_sha256(signing_key_, raw);
    raw.insert(raw.end(), mac.begin(), mac.end());
    return base64url_encode(raw);
}

Result<std::vector<std::uint8_t>> PayloadSealer::open(std::span<const std::uint8_t> token) const {
    if (!is_valid_utf8(token)) return fail("token is not UTF-8 text");
    const std::string_view text(reinterpret_cast<const char*>(token.data()), token.size());
    const std::optional<std::vector<std::uint8_t>> raw = base64url_decode(text, Padding::Required);
    // Only the version byte and the timestamp are needed this early, so the time check runs before
    // the full length check.
    if (!raw || raw->size() < 1 + kTimestampBytes || (*raw)[0] != kVersion) {
        return fail("invalid token");
    }
    const std::span<const std::uint8_t> bytes(*raw);
    const std::uint64_t timestamp = read_big_endian(bytes.subspan(1, kTimestampBytes));
    // Tokens of any age open; only a clock far behind the sender's is refused.
    if (timestamp > now_seconds() + kMaxFutureSkewSeconds) return fail("invalid token");
    // 57 bytes is the shortest token that holds a header and a MAC. The ciphertext is whatever
    // lies between them, and decryption refuses it when it is empty or not whole 16-byte blocks.
    if (bytes.size() < kHeaderBytes + kHmacBytes) return fail("invalid token");

    // The signature is checked before any decryption, so only tokens signed by this key reach the
    // padding check.
    if (!signature_holds(signing_key_, bytes)) return fail("invalid token");
    const std::size_t signed_length = bytes.size() - kHmacBytes;
    const auto iv = bytes.subspan(1 + kTimestampBytes, kIvBytes);
    const auto ciphertext = bytes.subspan(kHeaderBytes, signed_length - kHeaderBytes);
    std::optional<std::vector<std::uint8_t>> plaintext =
        crypto::aes128_cbc_decrypt(encryption_key_, iv, ciphertext);
    if (!plaintext) return fail("invalid token");
    return std::move(*plaintext);
}

Result<std::vector<std::uint8_t>> PayloadSealer::open(std::string_view token) const {
    return open(as_bytes(token));
}

bool PayloadSealer::stamped_ahead(std::string_view token) const {
    const std::optional<std::vector<std::uint8_t>> raw = base64url_decode(token, Padding::Required);
    if (!raw || raw->size() < kHeaderBytes + kHmacBytes || (*raw)[0] != kVersion) return false;
    const std::span<const std::uint8_t> bytes(*raw);
    const std::uint64_t timestamp = read_big_endian(bytes.subspan(1, kTimestampBytes));
    // The HMAC is computed only for tokens already found to be ahead. It must hold so that a
    // forged or damaged token is never reported as a clock problem.
    if (timestamp <= now_seconds() + kMaxFutureSkewSeconds) return false;
    return signature_holds(signing_key_, bytes);
}

}  // namespace corvalith::dm
