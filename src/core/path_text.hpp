// A path as UTF-8 text, for messages and logs. path::string() would give the ANSI code page on
// Windows, and throw for a name (a user's profile folder, say) that it cannot represent.
#pragma once

#include <filesystem>
#include <string>

namespace corvalith {

inline std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace corvalith
