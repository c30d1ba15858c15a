// Things that sit where a file is expected but must never be read as one: a folder, a pipe nobody
// writes to, an endless device, a loop of symbolic links. Each is made in place of `path` (its
// folder is created) together with the reason the file reader gives for it. Windows has folders
// only: no named pipe or device lives in a folder there, and symbolic links need a privilege.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvalith::testing {

struct OddFile {
    const char* name;
    void (*make)(const std::filesystem::path& path);
    const char* reason;  // what read_file says about it
};

void make_folder(const std::filesystem::path& path);
#ifndef _WIN32
void make_fifo(const std::filesystem::path& path);
void make_link_to_dev_zero(const std::filesystem::path& path);
void make_symlink_loop(const std::filesystem::path& path);
#endif

// Every kind above, for table-driven tests.
const std::vector<OddFile>& odd_files();

}  // namespace corvalith::testing
