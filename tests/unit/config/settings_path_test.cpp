#include <gtest/gtest.h>

#include "config/settings.hpp"
#include "support/scoped_env.hpp"

namespace corvalith::config {
namespace {

TEST(SettingsPath, FollowsTheXdgConfigFolder) {
    struct Case {
        const char* config_home;  // nullptr: unset
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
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
        corvalith::testing::ScopedEnv env;
        c.config_home ? env.set("XDG_CONFIG_HOME", c.config_home) : env.unset("XDG_CONFIG_HOME");
        c.home ? env.set("HOME", c.home) : env.unset("HOME");
        EXPECT_EQ(Settings::default_path(), c.expected)
            << (c.config_home ? c.config_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace corvalith::config
