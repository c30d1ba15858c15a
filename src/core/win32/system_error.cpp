/*
 * Turns a Windows error code into UTF-8 text by asking the system for its message, trimming the
 * line ending and converting the result the way paths are converted. When the system gives no
 * text, it falls back to a numbered form.
 */
#include "core/win32/system_error.hpp"

#include <windows.h>

#include <filesystem>

#include "core/path_text.hpp"

namespace corvalith {

std::string system_error_text(unsigned long code) {
    wchar_t* raw = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
    // The returned length excludes the terminator, and a failed call returns 0, which leaves the
    // text empty.
    std::wstring wide = length > 0 && raw != nullptr ? std::wstring(raw, length) : std::wstring();
    if (raw != nullptr) LocalFree(raw);
    // Strips the trailing CR LF and any spaces the system message ends with.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    // UTF-16 to UTF-8 the way paths are converted.
    const std::string text = path_text(std::filesystem::path(wide));
    // An empty result, from a failed lookup or a conversion, becomes "error 5" for code 5.
    return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace corvalith
