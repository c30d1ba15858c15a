/*
 * Pins down split_at on edge cases. Every part between separators is kept, including empty ones at
 * either end and between adjacent separators, so each case yields one part more than the
 * separators it finds.
 */
#include "core/split.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvalith {
namespace {

TEST(Split, PartsBetweenSeparators) {
    using Parts = std::vector<std::string_view>;
    EXPECT_EQ(split_at("", "..."), Parts{""});
    EXPECT_EQ(split_at("7", "..."), Parts{"7"});
    EXPECT_EQ(split_at("1...9", "..."), (Parts{"1", "9"}));
    EXPECT_EQ(split_at("...", "..."), (Parts{"", ""}));
    EXPECT_EQ(split_at("1....2", "..."), (Parts{"1", ".2"}));  // found from the left
    // Six dots hold exactly two separators, which leaves three empty parts.
    EXPECT_EQ(split_at("......", "..."), (Parts{"", "", ""}));
    EXPECT_EQ(split_at("a\n\nb\n", "\n"), (Parts{"a", "", "b", ""}));
}

}  // namespace
}  // namespace corvalith
