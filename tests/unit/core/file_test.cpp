#include "core/file.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <fstream>

#include "support/odd_files.hpp"
#include "support/temp_dir.hpp"

namespace corvalith {
namespace {

namespace fs = std::filesystem;

class ReadFileTest : public ::testing::Test {
  protected:
    fs::path write(const std::string& name, const std::string& content) {
        const fs::path path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    testing::TempDir dir;
};

TEST_F(ReadFileTest, ReadsTheWholeFileUpToTheLimitExactly) {
    const std::string content = std::string("a\0b\n", 4) + std::string(200000, 'x');
    const fs::path path = write("data", content);
    EXPECT_EQ(read_file(path, content.size()), content);
    EXPECT_EQ(read_file_if_present(path, content.size()).value(), content);
    EXPECT_EQ(read_file(write("empty", ""), 0), "");

    const auto over = read_file(path, content.size() - 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message(), "larger than 200003 bytes");
    const fs::path big = write("big", std::string(kMebibyte + 1, 'y'));
    EXPECT_EQ(read_file(big, kMebibyte).error().message(), "larger than 1 MB");
}

TEST_F(ReadFileTest, AMissingFileIsNothingOrAnError) {
    for (const fs::path& missing :
         {dir.path() / "none", dir.path() / "no-folder" / "none", write("file", "x") / "below"}) {
        const auto present = read_file_if_present(missing, 10);
        ASSERT_TRUE(present) << missing << ": " << present.error().message();
        EXPECT_FALSE(*present) << missing;
        EXPECT_EQ(read_file(missing, 10).error().message(), "no such file") << missing;
    }
#ifndef _WIN32  // making a symbolic link needs a privilege on Windows
    // A symbolic link to nothing is as good as no file.
    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    EXPECT_FALSE(read_file_if_present(dir.path() / "dangling", 10).value());
#endif
}

// Each of these used to throw from the stream, hang on open or read for ever.
TEST_F(ReadFileTest, RefusesWhatIsNotARegularFileWithItsReason) {
    for (const testing::OddFile& odd : testing::odd_files()) {
        const fs::path path = dir.path() / odd.name;
        odd.make(path);
        const auto read = read_file_if_present(path, kTextFileLimit);
        ASSERT_FALSE(read) << odd.name;
        EXPECT_EQ(read.error().message(), odd.reason) << odd.name;
    }
}

#ifdef _WIN32
// Windows keeps its devices in every folder: "NUL" (with any extension, in any case) names the
// null device wherever it is asked for, and must not be read as a file.
TEST_F(ReadFileTest, DeviceNamesAreNotRegularFiles) {
    for (const char* device : {"NUL", "nul.txt", "Nul"}) {
        const auto read = read_file_if_present(dir.path() / device, kTextFileLimit);
        ASSERT_FALSE(read) << device;
        EXPECT_EQ(read.error().message(), "not a regular file") << device;
    }
}
#endif

TEST_F(ReadFileTest, AFileWithoutReadPermissionGivesTheSystemsReason) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no read permission bit: access is granted by ACLs";
#else
    if (geteuid() == 0) GTEST_SKIP() << "root reads everything";
    const fs::path path = write("private", "x");
    fs::permissions(path, fs::perms::none);
    EXPECT_EQ(read_file(path, 10).error().message(), "Permission denied");
#endif
}

}  // namespace
}  // namespace corvalith
