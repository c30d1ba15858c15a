#include "core/known_folders.hpp"

#include <windows.h>
// The Known Folder API needs the types windows.h defines.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace corvalith {
namespace {

namespace fs = std::filesystem;

struct TaskMemoryDeleter {
    void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};

// The folder's current path; nullopt when the profile has none (or it cannot be made).
std::optional<fs::path> known_folder(REFKNOWNFOLDERID id) {
    wchar_t* raw = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
    // The text is the caller's to free, also when the call fails.
    const std::unique_ptr<wchar_t, TaskMemoryDeleter> text(raw);
    if (FAILED(result) || raw == nullptr || *raw == L'\0') return std::nullopt;
    return fs::path(raw);
}

}  // namespace

std::optional<fs::path> settings_folder() {
    std::optional<fs::path> roaming = known_folder(FOLDERID_RoamingAppData);
    if (!roaming) return std::nullopt;
    return *roaming / "tavrin" / "corvalith" / "config";
}

std::optional<fs::path> documents_folder() {
    return known_folder(FOLDERID_Documents);
}

}  // namespace corvalith
