/*
 * Builds things that stand where a file is expected, each made after its parent folders exist. It
 * lists them with the message the file reader is expected to give.
 */
#include "support/odd_files.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <stdexcept>

namespace corvalith::testing {

namespace fs = std::filesystem;

namespace {

void make_parent(const fs::path& path) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
}

}  // namespace

void make_folder(const fs::path& path) {
    // The child folder makes `path` a non-empty folder.
    fs::create_directories(path / "inside");
}

#ifndef _WIN32
void make_fifo(const fs::path& path) {
    make_parent(path);
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

void make_link_to_dev_zero(const fs::path& path) {
    make_parent(path);
    fs::create_symlink("/dev/zero", path);
}

void make_symlink_loop(const fs::path& path) {
    make_parent(path);
    // The link points at its own file name, relative to its folder, so resolving it loops back to
    // itself.
    fs::create_symlink(path.filename(), path);
}

#endif

const std::vector<OddFile>& odd_files() {
    // Built once on the first call; on Windows the table holds only the folder.
    static const std::vector<OddFile> kinds = {
        {"Folder", make_folder, "a folder, not a file"},
#ifndef _WIN32
        {"Fifo", make_fifo, "not a regular file"},
        {"DevZero", make_link_to_dev_zero, "not a regular file"},
        {"SymlinkLoop", make_symlink_loop, "Too many levels of symbolic links"},
#endif
    };
    return kinds;
}

}  // namespace corvalith::testing
