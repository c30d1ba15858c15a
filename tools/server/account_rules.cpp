/*
 * Decides whether a new account may be made. The name must be valid UTF-8 of 1 to
 * kMaxNameCharacters code points, with no white space or control character, and the password and
 * e-mail are bounded in bytes. check_new_account returns the text of the first rule that fails.
 */
#include "server/account_rules.hpp"

#include "core/utf8.hpp"

namespace corvalith::server {
namespace {

// Unicode White_Space, and the C0 and C1 controls.
bool is_refused_character(char32_t c) {
    // Covers the C0 controls, DEL, the C1 range and U+00A0; the C1 range also takes in U+0085.
    if (c < 0x20 || (c >= 0x7F && c <= 0xA0)) return true;
    switch (c) {
        case U' ':
        case U'\u1680':
        case U'\u2028':
        case U'\u2029':
        case U'\u202F':
        case U'\u205F':
        case U'\u3000':
            return true;
        default:
            return c >= U'\u2000' && c <= U'\u200A';
    }
}

}  // namespace

bool is_player_name(std::string_view name) {
    if (name.empty() || !is_valid_utf8(name)) return false;
    const std::u32string characters = utf8_to_utf32(name);
    // Counts code points, not bytes: 32 two-byte letters (64 bytes) pass, while 33 ASCII letters
    // fail.
    if (characters.size() > kMaxNameCharacters) return false;
    for (char32_t c : characters) {
        if (is_refused_character(c)) return false;
    }
    return true;
}

std::optional<std::string> check_new_account(std::string_view name, std::string_view password,
                                             std::string_view email) {
    if (!is_player_name(name)) return kBadName;
    // Measured in bytes: three 3-byte characters make 9 bytes and pass.
    if (password.size() < kMinPasswordBytes) return kShortPassword;
    if (password.size() > kMaxPasswordBytes) return kLongPassword;
    if (email.size() > kMaxEmailBytes) return kLongEmail;
    return std::nullopt;
}

}  // namespace corvalith::server
