/*
 * Holds the ordered key rows and the pass that examines them. Rows that share a number split one
 * key between opposite conditions (Shift, Control or Alt held or not), so at most one of the pair
 * runs for a press. fires checks the key first and the condition second. run turns each of the
 * three action kinds into an optional Transition, which tells handle_keys whether to stop.
 */
#include "game/key_table.hpp"

#include "game/key_actions.hpp"
#include "shell/context.hpp"

namespace corvalith::game {
namespace {

using key::letter;
// Short names that keep the table's press column narrow.
constexpr Press first = Press::First;
constexpr Press repeat = Press::Repeat;
constexpr Press no_key = Press::NoKey;

// clang-format off
const KeyRow kRows[] = {
    // #   key                other key          press   condition          action
    {1,  key::LeftControl,  key::RightControl, first,  always,            stop_speech},
    {2,  letter('p'),       0,                 first,  control_held,      open_stream_prompt},
    {3,  key::Enter,        0,                 first,  shift_held,        send_command_shift_enter},
    {3,  key::Enter,        0,                 first,  shift_not_held,    teleport},
    {4,  letter('h'),       0,                 first,  always,            send_command_h},
    {5,  letter('a'),       0,                 first,  always,            send_command_a},
    {6,  key::Digit1,       0,                 first,  always,            draw_pistol},
    {7,  key::Digit2,       0,                 first,  always,            draw_machinegun},
    {8,  key::Digit3,       0,                 first,  always,            draw_grenade_launcher},
    {9,  letter('r'),       0,                 first,  always,            send_command_r},
    {10, key::Space,        0,                 first,  always,            fire},
    {11, letter('t'),       0,                 first,  always,            open_tracking_menu},
    {12, letter('w'),       0,                 first,  always,            where_is_tracked},
    {13, letter('k'),       0,                 first,  privileged,        open_admin_chat},
    {14, letter('c'),       0,                 first,  control_held,      copy_message},
    {14, letter('c'),       0,                 first,  control_not_held,  describe_here},
    {15, key::Down,         0,                 first,  alt_held,          turn_down},
    {16, key::Right,        0,                 first,  alt_held,          turn_right},
    {17, key::Left,         0,                 first,  alt_held,          turn_left},
    {18, key::Up,           0,                 first,  alt_held,          turn_up},
    {18, key::Up,           0,                 first,  alt_not_held,      jump},
    {19, 0,                 0,                 no_key, walk_due,          walk},
    {20, key::F5,           0,                 repeat, stream_playing,    stream_volume_down},
    {21, key::F6,           0,                 repeat, stream_playing,    stream_volume_up},
    {22, key::F4,           0,                 first,  always,            toggle_beacons},
    {23, key::Tab,          0,                 first,  always,            cycle},
    {24, key::F1,           0,                 first,  always,            send_command_f1},
    {25, key::F2,           0,                 first,  always,            send_command_f2},
    {26, key::F3,           0,                 first,  no_ping_pending,   ping},
    {27, key::Escape,       0,                 first,  always,            open_exit_question},
    {28, key::Slash,        0,                 first,  control_held,      send_command_ctrl_slash},
    {28, key::Slash,        0,                 first,  control_not_held,  open_chat},
    {29, key::Comma,        0,                 first,  always,            review_messages_back},
    {30, key::Period,       0,                 first,  always,            review_messages_forward},
    {31, key::LeftBracket,  0,                 first,  always,            review_buffers_back},
    {32, key::RightBracket, 0,                 first,  always,            review_buffers_forward},
};
// clang-format on

bool went_down(const InputSnapshot& input, Keycode k, Press press) {
    // Repeat rows ask key_pressed_repeat and the others ask key_pressed; NoKey rows never get
    // here.
    return press == Press::Repeat ? input.key_pressed_repeat(k) : input.key_pressed(k);
}

bool fires(const KeyRow& row, const Session& session, const Context& ctx) {
    // The row is skipped only when neither key went down; other_key 0 means there is no second
    // key, so row 1 fires on either Control key.
    if (row.press != Press::NoKey && !went_down(ctx.input, row.key, row.press) &&
        (row.other_key == 0 || !went_down(ctx.input, row.other_key, row.press)))
        return false;
    // Conditions run only for rows whose key went down, and for the walking row on every pass.
    return row.condition(session, ctx);
}

// The row's result: nullopt to go on to the next row, a Transition to end with it.
Result<std::optional<Transition>> run(const KeyRow& row, Session& session, Context& ctx) {
    // An error from any action returns through TRY and ends the whole pass with that error.
    if (auto* goes_on = std::get_if<GoesOn>(&row.action)) {
        TRY((*goes_on)(session, ctx));
        return std::optional<Transition>();
    }
    if (auto* ends = std::get_if<Ends>(&row.action)) {
        TRY_ASSIGN(Transition result, (*ends)(session, ctx));
        return std::optional<Transition>(std::move(result));
    }
    // The variant has three alternatives, so the last one is the only case left.
    return std::get<EndsSometimes>(row.action)(session, ctx);
}

}  // namespace

// A view over the static array, in examination order.
std::span<const KeyRow> key_table() {
    return kRows;
}

// For example, Alt+Up while already facing up makes turn_up return None, so the pass stops at row
// 18 and the walking row and all later rows wait a tick. Escape pressed together with Comma pushes
// the exit question and leaves Comma unread.
Result<Transition> handle_keys(Session& session, Context& ctx) {
    for (const KeyRow& row : kRows) {
        if (!fires(row, session, ctx)) continue;
        TRY_ASSIGN(std::optional<Transition> ended, run(row, session, ctx));
        // The first ending row's result is returned even when it is None.
        if (ended) return std::move(*ended);
    }
    return Transition::none();
}

}  // namespace corvalith::game
