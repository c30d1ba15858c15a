// What reading a file means on every system; the reading itself is in posix/ and win32/.
#include "core/file.hpp"

namespace corvalith {

Result<std::string> read_file(const std::filesystem::path& path, std::size_t limit) {
    TRY_ASSIGN(std::optional<std::string> content, read_file_if_present(path, limit));
    if (!content) return fail("no such file");
    return std::move(*content);
}

std::string larger_than(std::size_t limit) {
    if (limit % kMebibyte == 0) return "larger than " + std::to_string(limit / kMebibyte) + " MB";
    return "larger than " + std::to_string(limit) + " bytes";
}

}  // namespace corvalith
