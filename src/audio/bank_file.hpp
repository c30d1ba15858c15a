// Reading one file of the sealed sound bank: the whole file is a Fernet token whose plaintext is an
// encoded audio file. Pure functions; no engine involved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/result.hpp"
#include "net/dm.hpp"

namespace corvalith::audio {

// The sealer built from the sound-bank key.
struct BankCipher {
    dm::PayloadSealer sealer;
};

Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path);

// The plaintext of a bank file's content; fails when it is not a token for this key.
Result<std::vector<std::uint8_t>> open_bank_file(const BankCipher& cipher,
                                                 const std::vector<std::uint8_t>& content);

}  // namespace corvalith::audio
