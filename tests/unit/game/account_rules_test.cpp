/*
 * Tests the account input rules one at a time. The login user name refuses empty text and each
 * listed White_Space character. The login password counts UTF-8 bytes, not characters. Each
 * creation check returns its own error message, or nothing when the text passes.
 */
#include "game/account_rules.hpp"

#include <gtest/gtest.h>

namespace corvalith {
namespace {

TEST(AccountRules, LoginUserRefusesEmptyAndEveryUnicodeWhiteSpace) {
    // A name with letters outside ASCII passes, so such bytes aren't taken for white space.
    EXPECT_TRUE(account::valid_login_user("alice"));
    EXPECT_TRUE(account::valid_login_user("\xC3\xA9l\xC3\xA8ve"));  // élève
    EXPECT_FALSE(account::valid_login_user(""));
    const char* spaces[] = {"\t",           "\n",           "\v",
                            "\f",           "\r",           " ",
                            "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80",
                            "\xE2\x80\x80", "\xE2\x80\x8A", "\xE2\x80\xA8",
                            "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
                            "\xE3\x80\x80"};
    // Each entry is tried both inside a name and alone, so a rule that only trimmed the ends would
    // fail here.
    for (const char* space : spaces) {
        EXPECT_FALSE(account::valid_login_user(std::string("al") + space + "ice")) << space;
        EXPECT_FALSE(account::valid_login_user(space)) << space;
    }
    // Zero-width space is not White_Space.
    EXPECT_TRUE(
        account::valid_login_user("a\xE2\x80\x8B"
                                  "b"));
}

TEST(AccountRules, LoginPasswordCountsBytes) {
    EXPECT_FALSE(account::valid_login_password(""));
    // Seven bytes is too short and eight is enough, so the limit is a minimum of eight bytes.
    EXPECT_FALSE(account::valid_login_password("1234567"));
    EXPECT_TRUE(account::valid_login_password("12345678"));
    EXPECT_TRUE(account::valid_login_password("with spaces"));
    // Two 4-byte characters are 8 bytes: enough.
    EXPECT_TRUE(account::valid_login_password("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
    // Three 2-byte characters are 6 bytes: too short.
    EXPECT_FALSE(account::valid_login_password("\xD0\xB4\xD0\xB4\xD0\xB4"));
}

TEST(AccountRules, CreationErrorsInTheirOrder) {
    const std::string user_error = "Error: Username can't be empty or contain whitepsaces!";
    const std::string password_error = "Error: Password can't be empty or contain whitespaces!";
    const std::string short_error = "Error: Password too short!";
    const std::string email_error = "Error: Invalid email address";
    struct Case {
        // check is one of the three creation functions; an empty optional means the text passes.
        std::optional<std::string_view> (*check)(std::string_view);
        std::string text;
        std::optional<std::string> error;
    };
    // The email cases pass with only an @ and a dot, in either order, and fail when either one is
    // missing.
    const Case cases[] = {
        {account::new_user_error, "bob", std::nullopt},
        {account::new_user_error, "b\tob", std::nullopt},  // only the blank counts
        {account::new_user_error, "b ob", user_error},
        {account::new_user_error, "", user_error},
        {account::new_password_error, "", password_error},
        {account::new_password_error, "a b", password_error},  // short too, but spaces come first
        {account::new_password_error, "long enough but spaced", password_error},
        {account::new_password_error, "1234567", short_error},
        {account::new_password_error, "12345678", std::nullopt},
        {account::new_password_error, "\xD0\xB4\xD0\xB4\xD0\xB4\xD0\xB4", std::nullopt},
        {account::new_email_error, "@.", std::nullopt},
        {account::new_email_error, ".@", std::nullopt},
        {account::new_email_error, "a@b.c", std::nullopt},
        {account::new_email_error, "a@b", email_error},
        {account::new_email_error, "a.b", email_error},
        {account::new_email_error, "@", email_error},
        {account::new_email_error, "", email_error},
    };
    for (const Case& c : cases) {
        auto error = c.check(c.text);
        // The string_view error is copied into a string so it compares with the expected optional;
        // a pass compares as nullopt.
        EXPECT_EQ(error ? std::optional<std::string>(*error) : std::nullopt, c.error) << c.text;
    }
}

}  // namespace
}  // namespace corvalith
