/*
 * Checks documents_folder. On POSIX it follows XDG_DOCUMENTS_DIR, then the user-dirs.dirs file in
 * XDG_CONFIG_HOME, then HOME/Documents. On Windows the result must be absolute and end in
 * Documents.
 */
#include "core/known_folders.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace corvalith {
namespace {

namespace fs = std::filesystem;

TEST(DocumentsFolder, FollowsTheXdgUserFolders) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names its Documents folder itself (FOLDERID_Documents)";
#else
    testing::TempDir dir;
    const fs::path config = dir.path() / "config";
    fs::create_directories(config);
    struct Case {
        const char* documents;  // XDG_DOCUMENTS_DIR; nullptr: unset
        const char* user_dirs;  // user-dirs.dirs in the configuration folder; nullptr: none
        const char* home;       // nullptr: unset
        std::optional<fs::path> expected;
    };
    // An absolute variable wins over everything else. In the file, $HOME is replaced by HOME and
    // comment lines are skipped. A relative value falls back to HOME/Documents, and without HOME
    // no folder is given.
    const Case cases[] = {
        {"/docs", nullptr, "/home/ann", "/docs"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/ann", "/home/ann/Dokumente"},
        {nullptr, "# comment\nXDG_DOCUMENTS_DIR=\"/srv/papers\"\n", "/home/ann", "/srv/papers"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"relative\"\n", "/home/ann", "/home/ann/Documents"},
        {nullptr, nullptr, "/home/ann", "/home/ann/Documents"},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        testing::ScopedEnv env;
        c.documents ? env.set("XDG_DOCUMENTS_DIR", c.documents) : env.unset("XDG_DOCUMENTS_DIR");
        c.home ? env.set("HOME", c.home) : env.unset("HOME");
        // XDG_CONFIG_HOME points into the temporary directory, so the user's own user-dirs.dirs is
        // never read.
        env.set("XDG_CONFIG_HOME", config.string());
        // Removed before each row so a file written by an earlier row does not reach a row that
        // expects none.
        fs::remove(config / "user-dirs.dirs");
        if (c.user_dirs) std::ofstream(config / "user-dirs.dirs") << c.user_dirs;
        EXPECT_EQ(documents_folder(), c.expected) << (c.user_dirs ? c.user_dirs : "(no file)");
    }
#endif
}

TEST(DocumentsFolder, IsTheProfilesDocumentsOnWindows) {
#ifndef _WIN32
    GTEST_SKIP() << "only Windows has the Documents known folder";
#else
    const std::optional<fs::path> documents = documents_folder();
    ASSERT_TRUE(documents);
    EXPECT_TRUE(documents->is_absolute()) << documents->string();
    EXPECT_EQ(documents->filename(), "Documents");
#endif
}

}  // namespace
}  // namespace corvalith
