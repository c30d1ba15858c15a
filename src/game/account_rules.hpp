// The checks the account prompts apply to what the player typed: pure functions of the text.
//
// Logging in is lenient about what it tells the player (a refused entry returns to the main menu
// without a word); creating an account explains every refusal with one of the texts below.
#pragma once

#include <optional>
#include <string_view>

namespace corvalith::account {

// Client version sent with a saved-credential login.
inline constexpr std::string_view kClientVersion = "0.3.0";

// A login user name: not empty and without any Unicode White_Space character.
bool valid_login_user(std::string_view text);
// A login password: at least 8 bytes of UTF-8 (so 2 to 4 characters of some scripts suffice).
bool valid_login_password(std::string_view text);

// Creating an account: nullopt when the entry is accepted, else the text of the error dialog.
// Only the blank U+0020 counts as white space here; a tab passes.
std::optional<std::string_view> new_user_error(std::string_view text);
std::optional<std::string_view> new_password_error(std::string_view text);
// At least 2 bytes, with an "@" and a "." anywhere, in any order ("@." passes).
std::optional<std::string_view> new_email_error(std::string_view text);

}  // namespace corvalith::account
