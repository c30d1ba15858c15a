/*
 * Cuts text into views between separator matches, scanning from the left; the remainder after the
 * last match always becomes the final part.
 */
#include "core/split.hpp"

namespace corvalith {

std::vector<std::string_view> split_at(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        // Resuming after the whole separator keeps matches from overlapping: "aaa" split at "aa"
        // gives "" and "a".
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace corvalith
