// Windows: the same checks as on Linux with the Windows calls. Devices (NUL, CON, COM1), pipes and
// consoles are refused by GetFileType before a byte is read; a folder by its attributes.
#include "core/file.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/win32/system_error.hpp"

namespace corvalith {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// A file that is not there at all (nor its folder), as opposed to one that cannot be reached.
bool is_absent(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_DIRECTORY;
}

// Reads to the end, but never more than `limit` bytes: the file may grow while it is read.
Result<std::string> read_all(HANDLE file, std::size_t expected, std::size_t limit) {
    constexpr DWORD kChunk = 64 * 1024;
    std::string content;
    content.reserve(std::min(expected, limit) + kChunk);
    for (;;) {
        const std::size_t used = content.size();
        content.resize(used + kChunk);
        DWORD got = 0;
        if (!ReadFile(file, content.data() + used, kChunk, &got, nullptr))
            return fail(system_error_text(GetLastError()));
        content.resize(used + got);
        if (got == 0) return content;
        if (content.size() > limit) return fail(larger_than(limit));
    }
}

}  // namespace

Result<std::optional<std::string>> read_file_if_present(const std::filesystem::path& path,
                                                        std::size_t limit) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (is_absent(error)) return std::optional<std::string>();
        return fail(system_error_text(error));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return fail("a folder, not a file");
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        const DWORD error = GetLastError();
        if (is_absent(error)) return std::optional<std::string>();
        return fail(system_error_text(error));
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return fail("not a regular file");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return fail(system_error_text(GetLastError()));
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) return fail(larger_than(limit));
    TRY_ASSIGN(std::string content,
               read_all(file.get(), static_cast<std::size_t>(size.QuadPart), limit));
    return std::optional<std::string>(std::move(content));
}

}  // namespace corvalith
