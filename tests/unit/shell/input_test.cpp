/*
 * Tests InputSnapshot, which is fed key, text, focus and close events between begin_tick calls and
 * then queried. Presses, repeats, releases, typed text and close requests last only for the tick
 * they arrive in, while held keys carry over from one tick to the next. Losing focus clears the
 * held keys and makes the snapshot ignore new events until focus returns.
 */
#include "shell/input.hpp"

#include <gtest/gtest.h>

namespace corvalith {
namespace {

TEST(InputSnapshot, PressesRepeatsReleasesAndHolds) {
    InputSnapshot input;
    input.begin_tick();
    input.key_down(key::Down, false);
    EXPECT_TRUE(input.key_pressed(key::Down));
    // A first press also counts as a repeat press, so code that reads only key_pressed_repeat
    // still sees the first event.
    EXPECT_TRUE(input.key_pressed_repeat(key::Down));
    EXPECT_TRUE(input.key_held(key::Down));

    // The new tick clears the press flag but not the held state: the key stays down until key_up
    // arrives.
    input.begin_tick();
    EXPECT_FALSE(input.key_pressed(key::Down));
    EXPECT_TRUE(input.key_held(key::Down));
    // This key_down has its repeat argument set to true. It turns on key_pressed_repeat for this
    // tick but never key_pressed.
    input.key_down(key::Down, true);
    EXPECT_FALSE(input.key_pressed(key::Down)) << "auto-repeat is not a first press";
    EXPECT_TRUE(input.key_pressed_repeat(key::Down));

    input.begin_tick();
    input.key_up(key::Down);
    EXPECT_TRUE(input.key_released(key::Down));
    EXPECT_FALSE(input.key_held(key::Down));
}

TEST(InputSnapshot, ModifiersCountEitherSide) {
    InputSnapshot input;
    input.begin_tick();
    // Each modifier is pressed on a different side (right Control, left Shift, right Alt), so each
    // held_* query must accept either side of its key.
    input.key_down(key::RightControl, false);
    input.key_down(key::LeftShift, false);
    input.key_down(key::RightAlt, false);
    EXPECT_TRUE(input.held_control());
    EXPECT_TRUE(input.held_shift());
    EXPECT_TRUE(input.held_alt());
}

TEST(InputSnapshot, TypedTextIsPerTickAndDropsLineBreaksAndBackspace) {
    InputSnapshot input;
    input.begin_tick();
    // The expected text shows that the two escaped bytes decode to one code point. Carriage
    // return, line feed and backspace are dropped, and the characters around them are kept in
    // order.
    input.text_input("a\xC3\xA9\r\n\b!");
    EXPECT_EQ(input.typed_text(), U"a\u00e9!");
    input.begin_tick();
    EXPECT_TRUE(input.typed_text().empty());
}

TEST(InputSnapshot, WithoutFocusNothingIsReportedAndFocusReturnsEmpty) {
    InputSnapshot input;
    input.begin_tick();
    input.key_down(key::Right, false);
    // focus_lost clears the key that is already held. After it, key_down and text_input are
    // ignored, so nothing is pressed and no text is typed.
    input.focus_lost();
    EXPECT_FALSE(input.key_held(key::Right));
    EXPECT_FALSE(input.key_pressed(key::Right));
    input.key_down(key::Left, false);
    input.text_input("x");
    EXPECT_FALSE(input.key_pressed(key::Left));
    EXPECT_TRUE(input.typed_text().empty());

    input.focus_gained();
    // The key released by the focus loss stays released after focus comes back; only new key_down
    // events count.
    EXPECT_FALSE(input.key_held(key::Right));
    input.key_down(key::Left, false);
    EXPECT_TRUE(input.key_pressed(key::Left));
}

TEST(InputSnapshot, CloseRequestLastsOneTick) {
    InputSnapshot input;
    input.begin_tick();
    input.request_close();
    EXPECT_TRUE(input.close_requested());
    input.begin_tick();
    EXPECT_FALSE(input.close_requested());
}

}  // namespace
}  // namespace corvalith
