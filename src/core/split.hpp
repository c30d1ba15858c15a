// Splitting text at every occurrence of a separator.
#pragma once

#include <string_view>
#include <vector>

namespace corvalith {

// The parts between separators, empty ones included: "a,,b" gives "a", "", "b"; text without the
// separator gives itself; empty text gives one empty part. Occurrences are found from the left and
// do not overlap. The views point into `text`. `separator` must not be empty.
std::vector<std::string_view> split_at(std::string_view text, std::string_view separator);

}  // namespace corvalith
