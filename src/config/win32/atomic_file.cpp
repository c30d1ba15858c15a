// Windows: the new content goes to a temporary file in the same folder, is flushed with
// FlushFileBuffers and then moved over the old file with MoveFileExW. std::rename cannot do this
// here: Windows' rename refuses to replace an existing file.
//
// The temporary file has the Linux build's name, ".<name>." and six letters or digits. Where Linux
// locks it (flock), Windows keeps it open until it has been moved: the handle lets the move and a
// deletion through (FILE_SHARE_DELETE) but nothing else, so remove_stale_temporaries, which opens
// a file for itself alone before it deletes it, leaves a save in progress alone.
//
// The readers: a file under the user's profile is private through the profile's ACL, which new
// files inherit; a file the bank tool writes for everyone inherits the ACL of its folder. Neither
// needs anything set here.
#include "config/atomic_file.hpp"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <type_traits>

#include "core/path_text.hpp"
#include "core/win32/system_error.hpp"

namespace corvalith::config {

namespace {

namespace fs = std::filesystem;

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

constexpr std::size_t kRandomPart = 6;
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The message for the failure the calling thread's last error describes.
std::string describe(const std::string& what, const fs::path& path) {
    const DWORD code = GetLastError();
    return what + " " + path_text(path) + ": " + system_error_text(code);
}

fs::path folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

std::wstring temporary_prefix(const fs::path& file) {
    return L"." + file.filename().wstring() + L".";
}

bool is_temporary_of(const std::wstring& name, const std::wstring& prefix) {
    if (name.size() != prefix.size() + kRandomPart || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](wchar_t c) {
            return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
        });
}

struct TemporaryFile {
    FileHandle handle;
    fs::path path;
};

// Creates a file beside `file` that did not exist before (CREATE_NEW).
Result<TemporaryFile> create_temporary(const fs::path& folder, const fs::path& file) {
    thread_local std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kNameLetters - 2);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::wstring name = temporary_prefix(file);
        for (std::size_t i = 0; i < kRandomPart; ++i) name += kNameLetters[letter(pick)];
        fs::path path = folder / name;
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return TemporaryFile{FileHandle(handle), path};
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return fail(describe("cannot create a file in", folder));
}

// `path` names the file being replaced in messages: the temporary file's name says nothing.
Result<> write_synced(HANDLE handle, const fs::path& path, std::string_view content) {
    while (!content.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle, content.data(), chunk, &written, nullptr) || written == 0) {
            return fail(describe("cannot write", path));
        }
        content.remove_prefix(written);
    }
    if (!FlushFileBuffers(handle)) return fail(describe("cannot flush", path));
    return ok();
}

}  // namespace

Result<> replace_file(const fs::path& file, std::string_view content, Readers) {
    TRY_ASSIGN(TemporaryFile temp, create_temporary(folder_of(file), file));
    Result<> written = write_synced(temp.handle.get(), file, content);
    // WRITE_THROUGH: the call returns once the move is on the disk, as fsync of the folder does
    // on Linux.
    if (written && !MoveFileExW(temp.path.c_str(), file.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = fail(describe("cannot replace", file));
    }
    if (!written) DeleteFileW(temp.path.c_str());
    return written;
}

void remove_stale_temporaries(const fs::path& file) {
    const std::wstring prefix = temporary_prefix(file);
    std::error_code error;
    fs::directory_iterator entries(folder_of(file), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path path = entries->path();
        if (!is_temporary_of(path.filename().wstring(), prefix)) continue;
        // Opened for this handle alone, which fails while a save holds the file; a folder does not
        // open without FILE_FLAG_BACKUP_SEMANTICS, and a link is opened itself, not its target.
        HANDLE handle =
            CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
}

}  // namespace corvalith::config
