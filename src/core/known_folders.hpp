// The per-user folders the program keeps its files in. Linux follows the XDG base directories;
// Windows asks for its Known Folders (SHGetKnownFolderPath). Each yields nullopt when the system
// names no such folder (no home folder, no user profile): callers then go without the file.
#pragma once

#include <filesystem>
#include <optional>

namespace corvalith {

// Where settings.dat lives.
//   Linux:   $XDG_CONFIG_HOME/corvalith, XDG_CONFIG_HOME defaulting to ~/.config (only an
//            absolute value counts).
//   Windows: FOLDERID_RoamingAppData\tavrin\corvalith\config.
std::optional<std::filesystem::path> settings_folder();

// Where the log file goes.
//   Linux:   $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR from user-dirs.dirs in the configuration
//            folder, else ~/Documents.
//   Windows: FOLDERID_Documents.
std::optional<std::filesystem::path> documents_folder();

}  // namespace corvalith
