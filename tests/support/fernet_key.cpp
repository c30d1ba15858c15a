#include "support/fernet_key.hpp"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "net/base64url.hpp"

namespace corvalith::testing {

std::string fresh_fernet_key() {
    std::array<std::uint8_t, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("RAND_bytes failed");
    }
    return dm::base64url_encode(bytes);
}

}  // namespace corvalith::testing
