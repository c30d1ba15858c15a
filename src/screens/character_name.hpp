// How a single character is spoken: when the player types it, moves onto it or deletes it.
#pragma once

#include <string>

namespace corvalith {

// "Space" for the blank, "Capital A" for A, the letter itself for a small letter, the Unicode name
// ("EXCLAMATION MARK", "FULL STOP") for ASCII punctuation, and the character itself (as UTF-8) for
// anything else: digits, other letters, control characters.
std::string character_name(char32_t c);

// What the position just after the last character is spoken as.
inline constexpr const char* kEndOfTextName = "blank";

}  // namespace corvalith
