// Windows: the new content goes to a temporary file in the same folder, is flushed with
// FlushFileBuffers and then moved over the old file with MoveFileExW. std::rename cannot do this
// here: Windows' rename refuses to replace an existing file.
#include "config/atomic_file.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <type_traits>

#include "core/path_text.hpp"

namespace corvalith::config {

namespace {

namespace fs = std::filesystem;

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// The system's text for an error code, in UTF-8.
std::string error_text(DWORD code) {
    wchar_t* raw = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
    std::wstring wide = length > 0 && raw != nullptr ? std::wstring(raw, length) : std::wstring();
    if (raw != nullptr) LocalFree(raw);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    const std::string text = path_text(fs::path(wide));
    return text.empty() ? "error " + std::to_string(code) : text;
}

// The message for the failure the calling thread's last error describes.
std::string describe(const std::string& what, const fs::path& path) {
    const DWORD code = GetLastError();
    return what + " " + path_text(path) + ": " + error_text(code);
}

// A name no other writer picks: the process, the time and a counter.
fs::path temporary_name(const fs::path& folder, const fs::path& file, int attempt) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::wstring suffix = std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(ticks) + L"-" + std::to_wstring(counter++) + L"-" +
                                std::to_wstring(attempt);
    return folder / (L"." + file.filename().wstring() + L"." + suffix + L".tmp");
}

struct TemporaryFile {
    FileHandle handle;
    fs::path path;
};

// Creates a file beside `file` that did not exist before (CREATE_NEW), open to no other handle.
Result<TemporaryFile> create_temporary(const fs::path& folder, const fs::path& file) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path path = temporary_name(folder, file, attempt);
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return TemporaryFile{FileHandle(handle), path};
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return fail(describe("cannot create a file in", folder));
}

Result<> write_synced(FileHandle handle, const fs::path& path, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle.get(), content.data(), chunk, &written, nullptr) || written == 0) {
            return fail(describe("cannot write", path));
        }
        content.remove_prefix(written);
    }
    if (!FlushFileBuffers(handle.get())) return fail(describe("cannot flush", path));
    if (!CloseHandle(handle.release())) return fail(describe("cannot close", path));
    return ok();
}

}  // namespace

Result<> replace_file(const fs::path& file, std::string_view content) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    TRY_ASSIGN(TemporaryFile temp, create_temporary(folder, file));
    Result<> written = write_synced(std::move(temp.handle), temp.path, content);
    // WRITE_THROUGH: the call returns once the move is on the disk, as fsync of the folder does
    // on Linux.
    if (written && !MoveFileExW(temp.path.c_str(), file.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = fail(describe("cannot replace", file));
    }
    if (!written) DeleteFileW(temp.path.c_str());
    return written;
}

}  // namespace corvalith::config
