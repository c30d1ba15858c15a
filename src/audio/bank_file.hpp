// Reading one file of the sealed sound bank: the whole file is a Fernet token whose plaintext is an
// encoded audio file. Pure functions; no engine involved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file.hpp"
#include "core/result.hpp"
#include "net/dm.hpp"

namespace corvalith::audio {

// The sealer built from the sound-bank key.
struct BankCipher {
    dm::PayloadSealer sealer;
};

// The content of a bank file; a folder, a device, a pipe or a file over kBankFileLimit is an
// error like a missing one.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// The plaintext of a bank file's content; fails when it is not a token for this key.
Result<std::vector<std::uint8_t>> open_bank_file(const BankCipher& cipher,
                                                 std::string_view content);

}  // namespace corvalith::audio
