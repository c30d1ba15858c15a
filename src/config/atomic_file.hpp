// Replacing a file so that a crash, a full disk or a failed write never leaves it empty or half
// written: readers see either the old content or the new, whole.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.hpp"

namespace corvalith::config {

enum class Readers { Owner, Everyone };

// Writes the content to a new file beside `file` (".<name>.XXXXXX", mode 0600 for Readers::Owner,
// 0644 for Readers::Everyone), flushes it to disk and renames it over `file`. On failure `file` is
// as it was and no temporary file is left behind. The temporary file is locked (flock) while it is
// written, so remove_stale_temporaries can tell a save in progress from one that was killed.
Result<> replace_file(const std::filesystem::path& file, std::string_view content,
                      Readers readers = Readers::Owner);

// Removes the temporary files of `file` that a killed replace_file left behind: those named after
// its pattern that no living process holds locked. Anything else in the folder is left alone, and
// so is a file that cannot be removed (the next save works all the same).
void remove_stale_temporaries(const std::filesystem::path& file);

}  // namespace corvalith::config
