/*
 * Reads a bank file within the bank size limit and opens its sealed content with the sound-bank
 * key, reporting any failure to open as one error.
 */
#include "audio/bank_file.hpp"

namespace corvalith::audio {

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    return read_file(path, kBankFileLimit);
}

Result<std::vector<std::uint8_t>> open_bank_file(const BankCipher& cipher,
                                                 std::string_view content) {
    auto plain = cipher.sealer.open(content);
    if (!plain) return fail("not sealed with the sound-bank key");
    return std::move(*plain);
}

}  // namespace corvalith::audio
