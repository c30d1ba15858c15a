// The in-game keys: once the server has accepted the player, every tick on which the game screen
// is on top ends with one pass over this ordered table. A row fires when its key went down this
// tick (first press, or auto-repeat where the table says so; the walking row has no key) and its
// condition holds. A row that "ends" returns its result at once and leaves the later rows
// unexamined; a row that "goes on" lets the next rows run; a turning row ends only when the player
// already faces that way. After the last row the result is None.
//
// Requests go to the server only while connected; announcements interrupt what is being said.
#pragma once

#include <optional>
#include <span>
#include <variant>

#include "game/session.hpp"
#include "shell/keys.hpp"
#include "shell/state_manager.hpp"

namespace corvalith::game {

enum class Press { First, Repeat, NoKey };

// What a row does, by how it affects the rows after it.
using GoesOn = Result<> (*)(Session&, Context&);
using Ends = Result<Transition> (*)(Session&, Context&);
using EndsSometimes = Result<std::optional<Transition>> (*)(Session&, Context&);
using Action = std::variant<GoesOn, Ends, EndsSometimes>;

using Condition = bool (*)(const Session&, const Context&);

struct KeyRow {
    int number;         // the row's number in the table of in-game commands
    Keycode key;        // ignored for Press::NoKey
    Keycode other_key;  // a second key that fires the row too (the two Control keys), or 0
    Press press;
    Condition condition;
    Action action;
};

// The rows, in the order they are examined.
std::span<const KeyRow> key_table();

// One pass over the table.
Result<Transition> handle_keys(Session& session, Context& ctx);

}  // namespace corvalith::game
