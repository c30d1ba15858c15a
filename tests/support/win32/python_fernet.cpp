// Windows: the tokens Python sealed when the tests were built (make_python_fernet_vectors.py).
#include "support/python_fernet.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "support/hex.hpp"

namespace corvalith::testing {

namespace {

struct RecordedToken {
    std::string_view plaintext_hex;
    const char* token;
};

#include "python_fernet_vectors.inc"

}  // namespace

// Always true here, because seal answers from the recorded table.
bool python_fernet_available() {
    return true;
}

std::string python_fernet_key() {
    return kRecordedKey;
}

std::optional<std::string> python_fernet_cannot_open() {
    return "Python does not run inside Wine; ./dev.sh windows-test has Python open the tokens of "
           "corvalith-bank.exe instead";
}

// Accepts only the recorded key. It decodes each recorded hex plaintext and returns the first
// token whose plaintext matches byte for byte. When nothing matches it throws, so only plaintexts
// recorded at build time can be sealed.
std::string python_fernet_seal(const std::string& key_text,
                               std::span<const std::uint8_t> plaintext) {
    if (key_text != kRecordedKey) throw std::runtime_error("no Python tokens under this key");
    for (const RecordedToken& recorded : kRecordedTokens) {
        const std::vector<std::uint8_t> recorded_plaintext = from_hex(recorded.plaintext_hex);
        // The four-iterator form also requires equal lengths, so a plaintext that is only a prefix
        // of another does not match.
        if (std::equal(recorded_plaintext.begin(), recorded_plaintext.end(), plaintext.begin(),
                       plaintext.end())) {
            return recorded.token;
        }
    }
    throw std::runtime_error("no Python token recorded for this plaintext");
}

// Always throws. Callers check python_fernet_cannot_open first.
std::optional<std::vector<std::uint8_t>> python_fernet_open(const std::string&,
                                                            const std::string&) {
    throw std::runtime_error("Python cannot open tokens here: check python_fernet_cannot_open()");
}

}  // namespace corvalith::testing
