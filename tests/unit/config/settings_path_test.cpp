/*
 * Checks where Settings::default_path puts the settings file. On POSIX it depends on
 * XDG_CONFIG_HOME and HOME, tested through a table of environment rows. On Windows it depends on
 * the APPDATA folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "config/settings.hpp"
#include "support/scoped_env.hpp"

namespace corvalith::config {
namespace {

TEST(SettingsPath, FollowsTheXdgConfigFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps settings in its Roaming AppData known folder instead";
#else
    struct Case {
        const char* config_home;  // nullptr: unset
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
    // Only an absolute XDG_CONFIG_HOME is used, and it is used even without HOME. An empty or
    // relative value falls back to HOME/.config. When neither variable is usable, the expected
    // result is no path.
    const Case cases[] = {
        {"/cfg", "/home/ann", "/cfg/corvalith/settings.dat"},
        {nullptr, "/home/ann", "/home/ann/.config/corvalith/settings.dat"},
        {"", "/home/ann", "/home/ann/.config/corvalith/settings.dat"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/corvalith/settings.dat"},
        {"/cfg", nullptr, "/cfg/corvalith/settings.dat"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh ScopedEnv is made for each row before the row sets or unsets its own two
        // variables.
        corvalith::testing::ScopedEnv env;
        c.config_home ? env.set("XDG_CONFIG_HOME", c.config_home) : env.unset("XDG_CONFIG_HOME");
        c.home ? env.set("HOME", c.home) : env.unset("HOME");
        EXPECT_EQ(Settings::default_path(), c.expected)
            << (c.config_home ? c.config_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
#endif
}

// %APPDATA% names the same folder as FOLDERID_RoamingAppData in a default profile, Wine's too.
TEST(SettingsPath, IsUnderRoamingAppDataOnWindows) {
#ifndef _WIN32
    GTEST_SKIP() << "only Windows has a Roaming AppData folder";
#else
    const char* appdata = std::getenv("APPDATA");
    ASSERT_NE(appdata, nullptr);
    const std::optional<std::filesystem::path> path = Settings::default_path();
    ASSERT_TRUE(path);
    // Path equality compares the path element by element, so it cannot tell which separator joins
    // the parts. The text comparison below pins down the separators.
    EXPECT_EQ(*path,
              std::filesystem::path(appdata) / "tavrin" / "corvalith" / "config" / "settings.dat");
    // The path as text: the folder, a backslash and the file name.
    EXPECT_EQ(path->wstring(), std::filesystem::path(appdata).wstring() +
                                   L"\\tavrin\\corvalith\\config\\settings.dat");
#endif
}

}  // namespace
}  // namespace corvalith::config
