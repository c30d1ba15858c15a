// Per-user folders (XDG): the Documents folder for the log file.
#pragma once

#include <filesystem>
#include <optional>

namespace corvalith::platform {

// $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs, else ~/Documents;
// nullopt when there is no home folder to start from.
std::optional<std::filesystem::path> documents_dir();

}  // namespace corvalith::platform
