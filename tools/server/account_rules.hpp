// What the server accepts in a new account, and the answers players read when it does not.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvalith::server {

inline constexpr std::size_t kMaxNameCharacters = 32;
inline constexpr std::size_t kMinPasswordBytes = 8;
// Long enough for any passphrase; bounds the work a login asks of the server.
inline constexpr std::size_t kMaxPasswordBytes = 1024;
inline constexpr std::size_t kMaxEmailBytes = 254;

inline constexpr const char* kWrongLogin = "Wrong user name or password";
inline constexpr const char* kAlreadyLoggedIn = "That user is already logged in";
inline constexpr const char* kBadName =
    "A user name has 1 to 32 characters, without spaces or control characters";
inline constexpr const char* kNameTaken = "That user name is already taken";
inline constexpr const char* kShortPassword = "The password must be at least 8 characters long";
inline constexpr const char* kLongPassword = "The password must be at most 1024 characters long";
inline constexpr const char* kLongEmail = "That e-mail address is too long";
inline constexpr const char* kNotSaved = "The server could not save the account, try again later";

// 1 to 32 characters of (already valid) UTF-8, none of them white space or a control character:
// names are spoken, listed and written into chat lines.
bool is_player_name(std::string_view name);

// The reason a new account is refused, or nothing when it may be made (the name being free is
// checked separately).
std::optional<std::string> check_new_account(std::string_view name, std::string_view password,
                                             std::string_view email);

}  // namespace corvalith::server
