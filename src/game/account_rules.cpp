/*
 * Pure checks on typed account text. The login checks return a bool, and the creation checks
 * return the error text for a dialog. Login rejects any Unicode white space in the user name,
 * while creation looks only for U+0020. Password length is counted in bytes, not characters.
 */
#include "game/account_rules.hpp"

#include <unicode/uchar.h>

#include "core/utf8.hpp"

namespace corvalith::account {
namespace {

constexpr std::size_t kMinimumPasswordBytes = 8;

// Only U+0020 counts, so a tab or a no-break space passes the creation checks.
bool has_blank(std::string_view text) {
    return text.find(' ') != std::string_view::npos;
}

}  // namespace

bool valid_login_user(std::string_view text) {
    if (text.empty()) return false;
    // Malformed bytes decode to U+FFFD, which is not white space, so they do not make a name
    // invalid.
    for (char32_t c : utf8_to_utf32(text))
        if (u_isUWhiteSpace(static_cast<UChar32>(c))) return false;
    return true;
}

bool valid_login_password(std::string_view text) {
    // Counts bytes: "éééé" is 8 bytes of UTF-8 and passes with 4 characters.
    return text.size() >= kMinimumPasswordBytes;
}

std::optional<std::string_view> new_user_error(std::string_view text) {
    if (text.empty() || has_blank(text))
        return "Error: Username can't be empty or contain whitepsaces!";
    return std::nullopt;
}

std::optional<std::string_view> new_password_error(std::string_view text) {
    if (text.empty() || has_blank(text))
        return "Error: Password can't be empty or contain whitespaces!";
    if (text.size() < kMinimumPasswordBytes) return "Error: Password too short!";
    return std::nullopt;
}

std::optional<std::string_view> new_email_error(std::string_view text) {
    // Only presence is checked, in any order: "@." passes and "a@b" fails for lacking a dot.
    const bool valid = text.size() >= 2 && text.find('@') != std::string_view::npos &&
                       text.find('.') != std::string_view::npos;
    if (!valid) return "Error: Invalid email address";
    return std::nullopt;
}

}  // namespace corvalith::account
