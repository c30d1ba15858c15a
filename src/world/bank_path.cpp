#include "world/bank_path.hpp"

namespace corvalith::world {

bool is_inside_sound_bank(std::string_view path) {
    // "sounds/" first also rules out absolute paths ("/...", "C:\...", "\\server\...").
    if (!path.starts_with("sounds/")) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace corvalith::world
