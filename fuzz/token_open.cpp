// Opens arbitrary bytes as a Fernet token, and checks that sealing the same bytes opens back to
// them. The key is fresh for each run; only the fuzzer's own tokens can be valid, so the first
// check explores the rejection paths and the second the decryption path.
#include <openssl/rand.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "net/base64url.hpp"
#include "net/dm.hpp"

namespace {

const corvalith::dm::PayloadSealer& sealer() {
    static const corvalith::dm::PayloadSealer instance = [] {
        std::uint8_t key[32];
        if (RAND_bytes(key, sizeof key) != 1) std::abort();
        auto created = corvalith::dm::PayloadSealer::create(corvalith::dm::base64url_encode(key));
        if (!created) std::abort();
        return std::move(*created);
    }();
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    (void)sealer().open(bytes);
    std::string token = sealer().seal(bytes);
    auto opened = sealer().open(token);
    if (!opened || opened->size() != size ||
        !std::equal(opened->begin(), opened->end(), bytes.begin()))
        std::abort();
    return 0;
}
