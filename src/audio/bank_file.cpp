#include "audio/bank_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace corvalith::audio {

Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string("cannot open the file: ") + std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return fail("cannot read the file");
    return bytes;
}

Result<std::vector<std::uint8_t>> open_bank_file(const BankCipher& cipher,
                                                 const std::vector<std::uint8_t>& content) {
    auto plain = cipher.sealer.open(std::span<const std::uint8_t>(content));
    if (!plain) return fail("not sealed with the sound-bank key");
    return std::move(*plain);
}

}  // namespace corvalith::audio
