// The Fernet primitives over Windows CNG (bcrypt): AES in CBC mode, HMAC-SHA256 and the system's
// preferred random source.
//
// Padding is added and checked here rather than by CNG's BCRYPT_BLOCK_PADDING, so that a token
// with damaged padding fails the same way on every Windows version and under Wine.
// The two algorithm providers are opened once, on first use, and shared: CNG allows one provider
// handle to make hashes and keys on several threads at once.
#include <windows.h>
// bcrypt.h needs the types windows.h defines.
#include <bcrypt.h>

#include <algorithm>
#include <cwchar>
#include <limits>
#include <memory>
#include <type_traits>

#include "net/crypto.hpp"

namespace corvalith::dm::crypto {

namespace {

struct HashDeleter {
    void operator()(BCRYPT_HASH_HANDLE hash) const noexcept { BCryptDestroyHash(hash); }
};
struct KeyDeleter {
    void operator()(BCRYPT_KEY_HANDLE key) const noexcept { BCryptDestroyKey(key); }
};
using Hash = std::unique_ptr<std::remove_pointer_t<BCRYPT_HASH_HANDLE>, HashDeleter>;
using CipherKey = std::unique_ptr<std::remove_pointer_t<BCRYPT_KEY_HANDLE>, KeyDeleter>;

// An algorithm provider for the life of the process.
class Provider {
  public:
    // `chaining` names a block cipher's chaining mode (nullptr for none).
    Provider(const wchar_t* algorithm, ULONG flags, const wchar_t* chaining = nullptr) {
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, flags))) {
            fatal("cannot open a CNG algorithm provider");
        }
        if (chaining == nullptr) return;
        auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chaining));
        const auto mode_bytes = static_cast<ULONG>((std::wcslen(chaining) + 1) * sizeof(wchar_t));
        if (!BCRYPT_SUCCESS(
                BCryptSetProperty(handle_, BCRYPT_CHAINING_MODE, mode, mode_bytes, 0))) {
            fatal("CNG refuses the chaining mode");
        }
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    ~Provider() { BCryptCloseAlgorithmProvider(handle_, 0); }
    BCRYPT_ALG_HANDLE get() const { return handle_; }

  private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

const Provider& hmac_provider() {
    static const Provider provider(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    return provider;
}

const Provider& aes_cbc_provider() {
    static const Provider provider(BCRYPT_AES_ALGORITHM, 0, BCRYPT_CHAIN_MODE_CBC);
    return provider;
}

ULONG size_of(std::size_t bytes) {
    if (bytes > std::numeric_limits<ULONG>::max()) fatal("a buffer too large for CNG");
    return static_cast<ULONG>(bytes);
}

CipherKey aes_key(const Key& key) {
    BCRYPT_KEY_HANDLE handle = nullptr;
    auto* secret = const_cast<PUCHAR>(key.data());
    if (!BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(aes_cbc_provider().get(), &handle, nullptr, 0,
                                                   secret, size_of(key.size()), 0))) {
        fatal("cannot make an AES key");
    }
    return CipherKey(handle);
}

// CBC over whole blocks, in place; CNG updates the IV it is given, so it gets a copy.
enum class Direction { Encrypt, Decrypt };

void cbc_in_place(Direction direction, const Key& key, std::span<const std::uint8_t> iv,
                  std::span<std::uint8_t> blocks) {
    const CipherKey cipher = aes_key(key);
    std::array<std::uint8_t, kBlockBytes> chain{};
    std::copy(iv.begin(), iv.end(), chain.begin());
    ULONG done = 0;
    const ULONG length = size_of(blocks.size());
    const NTSTATUS status =
        direction == Direction::Encrypt
            ? BCryptEncrypt(cipher.get(), blocks.data(), length, nullptr, chain.data(),
                            size_of(chain.size()), blocks.data(), length, &done, 0)
            : BCryptDecrypt(cipher.get(), blocks.data(), length, nullptr, chain.data(),
                            size_of(chain.size()), blocks.data(), length, &done, 0);
    if (!BCRYPT_SUCCESS(status) || done != length) fatal("AES-128-CBC failed");
}

}  // namespace

void random_bytes(std::span<std::uint8_t> out) {
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, out.data(), size_of(out.size()),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        fatal("the random source failed");
    }
}

Mac hmac_sha256(const Key& key, std::span<const std::uint8_t> data) {
    BCRYPT_HASH_HANDLE handle = nullptr;
    auto* secret = const_cast<PUCHAR>(key.data());
    if (!BCRYPT_SUCCESS(BCryptCreateHash(hmac_provider().get(), &handle, nullptr, 0, secret,
                                         size_of(key.size()), 0))) {
        fatal("HMAC-SHA256 failed");
    }
    const Hash hash(handle);
    Mac mac{};
    auto* input = const_cast<PUCHAR>(data.data());
    if (!BCRYPT_SUCCESS(BCryptHashData(hash.get(), input, size_of(data.size()), 0)) ||
        !BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), mac.data(), size_of(mac.size()), 0))) {
        fatal("HMAC-SHA256 failed");
    }
    return mac;
}

void aes128_cbc_encrypt(std::vector<std::uint8_t>& out, const Key& key,
                        std::span<const std::uint8_t> iv, std::span<const std::uint8_t> plaintext) {
    const std::size_t start = out.size();
    // PKCS#7: 1 to 16 bytes, each holding the count; a whole block when the text fills its last.
    const std::size_t pad = kBlockBytes - plaintext.size() % kBlockBytes;
    out.insert(out.end(), plaintext.begin(), plaintext.end());
    out.insert(out.end(), pad, static_cast<std::uint8_t>(pad));
    cbc_in_place(Direction::Encrypt, key, iv, std::span(out).subspan(start));
}

std::optional<std::vector<std::uint8_t>> aes128_cbc_decrypt(
    const Key& key, std::span<const std::uint8_t> iv, std::span<const std::uint8_t> ciphertext) {
    if (ciphertext.empty() || ciphertext.size() % kBlockBytes != 0) return std::nullopt;
    std::vector<std::uint8_t> plaintext(ciphertext.begin(), ciphertext.end());
    cbc_in_place(Direction::Decrypt, key, iv, plaintext);
    const std::size_t pad = plaintext.back();
    bool padded = pad >= 1 && pad <= kBlockBytes;
    for (std::size_t i = 0; padded && i < pad; ++i) {
        padded = plaintext[plaintext.size() - 1 - i] == pad;
    }
    if (!padded) {
        wipe(plaintext);
        return std::nullopt;
    }
    plaintext.resize(plaintext.size() - pad);
    return plaintext;
}

std::vector<std::uint8_t> pbkdf2_hmac_sha256(std::string_view password,
                                             std::span<const std::uint8_t> salt,
                                             std::uint32_t iterations, std::size_t length) {
    std::vector<std::uint8_t> out(length);
    auto* secret = reinterpret_cast<PUCHAR>(const_cast<char*>(password.data()));
    auto* salt_bytes = const_cast<PUCHAR>(salt.data());
    if (!BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(
            hmac_provider().get(), secret, size_of(password.size()), salt_bytes,
            size_of(salt.size()), iterations, out.data(), size_of(out.size()), 0))) {
        fatal("PBKDF2-HMAC-SHA256 failed");
    }
    return out;
}

bool equal_in_constant_time(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) return false;
    volatile std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference = difference | (a[i] ^ b[i]);
    return difference == 0;
}

void wipe(std::span<std::uint8_t> bytes) noexcept {
    SecureZeroMemory(bytes.data(), bytes.size());
}

}  // namespace corvalith::dm::crypto
