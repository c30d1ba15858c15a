// Reading a whole file into memory: corvalith.json, settings.dat, the files of the sound bank and
// the bank tool's inputs all come through here. Only a regular file is read. A folder, a pipe, a
// device such as /dev/zero or a socket is refused before a single byte is read, and so is a file
// larger than the caller's limit, so a bad file gives an error value: never an exception (the
// standard streams throw on a folder), a hang (a pipe nobody writes to) or unbounded memory.
//
// Error messages give the reason only ("a folder, not a file", "Permission denied"); callers name
// the file in their own words. Plain functions, safe from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace corvalith {

inline constexpr std::size_t kMebibyte = std::size_t{1} << 20;

// Configuration and settings files: far above anything a player can produce (a settings file of
// 50 MB still loads) and far below what would hurt.
inline constexpr std::size_t kTextFileLimit = 64 * kMebibyte;

// The largest sound-bank file read (by the client and the bank tool): the token of ten minutes of
// uncompressed stereo 48 kHz audio (about 150 MB) fits with room to spare. The decoder caps what a
// file decodes to on its own.
inline constexpr std::size_t kBankFileLimit = 256 * kMebibyte;

// The content of the file at `path`, or nothing when no file is there (the path, one of its
// folders or the target of a symbolic link does not exist). Every other failure is an error: not a
// regular file, more than `limit` bytes, a loop of symbolic links, no permission, a read error.
Result<std::optional<std::string>> read_file_if_present(const std::filesystem::path& path,
                                                        std::size_t limit);

// The same for a file that must be there: its absence is the error "no such file".
Result<std::string> read_file(const std::filesystem::path& path, std::size_t limit);

// The reason given for a file over the limit: "larger than 64 MB", "larger than 1000 bytes".
std::string larger_than(std::size_t limit);

}  // namespace corvalith
