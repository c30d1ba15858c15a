#include "support/fernet_key.hpp"

#include <array>
#include <cstdint>

#include "net/base64url.hpp"
#include "net/crypto.hpp"

namespace corvalith::testing {

std::string fresh_fernet_key() {
    std::array<std::uint8_t, 32> bytes{};
    dm::crypto::random_bytes(bytes);
    return dm::base64url_encode(bytes);
}

}  // namespace corvalith::testing
