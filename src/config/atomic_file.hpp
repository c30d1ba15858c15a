// Replacing a file so that a crash, a full disk or a failed write never leaves it empty or half
// written: readers see either the old content or the new, whole.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.hpp"

namespace corvalith::config {

// Writes the content to a new file beside `file` (mode 0600, readable by the owner only), flushes
// it to disk and renames it over `file`. On failure `file` is as it was and no temporary file is
// left behind.
Result<> replace_file(const std::filesystem::path& file, std::string_view content);

}  // namespace corvalith::config
