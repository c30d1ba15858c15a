// Fernet sealing (version 0x80 tokens: AES-128-CBC + HMAC-SHA256, URL-safe base64 with "="
// padding). One primitive serves three keys: the network key, the settings key and the sound-bank
// key.
//
// A PayloadSealer owns its two 16-byte keys and overwrites them with zeros when it goes. It holds
// no shared state; use one from one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace corvalith::dm {

class PayloadSealer {
  public:
    // Builds a sealer from a Fernet key text: trailing "=" removed, URL-safe base64, 32 bytes.
    // The error names no key material.
    static Result<PayloadSealer> create(std::string_view key_text);

    PayloadSealer(PayloadSealer&& other) noexcept;
    PayloadSealer& operator=(PayloadSealer&& other) noexcept;
    PayloadSealer(const PayloadSealer&) = delete;
    PayloadSealer& operator=(const PayloadSealer&) = delete;
    ~PayloadSealer();

    // A fresh token (current time, random IV) for the plaintext.
    std::string seal(std::span<const std::uint8_t> plaintext) const;
    std::string seal(std::string_view plaintext) const;
    // The same with a chosen timestamp (seconds since 1970), for tools and tests.
    std::string seal_at(std::span<const std::uint8_t> plaintext, std::uint64_t timestamp) const;

    // Opens a token; fails on anything that is not a valid token for this key, or that is stamped
    // more than 60 seconds ahead of the local clock. Tokens of any age open.
    Result<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> token) const;
    Result<std::vector<std::uint8_t>> open(std::string_view token) const;

    // True for a token that open() refuses only for its time: genuine for this key (its HMAC
    // checks out) but stamped more than 60 seconds ahead of the local clock. Lets the owner of a
    // sealed file say that the clock went back instead of calling the file damaged.
    bool stamped_ahead(std::string_view token) const;

  private:
    PayloadSealer() = default;
    void wipe() noexcept;

    std::array<std::uint8_t, 16> signing_key_{};
    std::array<std::uint8_t, 16> encryption_key_{};
};

}  // namespace corvalith::dm
