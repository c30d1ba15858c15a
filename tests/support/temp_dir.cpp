#include "support/temp_dir.hpp"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace corvalith::testing {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Windows has no mkdtemp: a random name, made with a call that fails when it exists already.
fs::path make_unique_folder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path =
            fs::temp_directory_path() / ("corvalith-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(path, error)) return path;
    }
    throw std::runtime_error("cannot make a temporary folder");
}
#else
fs::path make_unique_folder() {
    std::string pattern = (fs::temp_directory_path() / "corvalith-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}
#endif

}  // namespace

TempDir::TempDir() : path_(make_unique_folder()) {}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have made parts read-only; give write access back so removal succeeds.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

}  // namespace corvalith::testing
