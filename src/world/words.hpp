// Splitting map text into words. White space is every character with the Unicode White_Space
// property; the text is read as UTF-8, and bytes that are not well-formed UTF-8 count as ordinary
// (non-space) characters, so no input is refused here.
#pragma once

#include <string_view>
#include <vector>

namespace corvalith::world {

// True for the 25 White_Space code points of Unicode.
bool is_white_space(char32_t c);

// The words of a line: runs of white space separate like one, leading and trailing white space is
// ignored. The views point into `line`. `words` is cleared first (callers reuse it per line).
void split_words(std::string_view line, std::vector<std::string_view>& words);

}  // namespace corvalith::world
