// The stack of screens. Every screen implements State; the StateManager owns the stack and, once
// per tick, updates every screen (top first, with its depth) and applies at most one change to the
// stack: when several screens ask for one in the same tick, the lowest screen's request wins.
// Screens never touch the stack themselves; they return a Transition.
//
// Event-loop thread only. The manager owns the screens; the Context is lent to one operation at a
// time.
#pragma once

#include <cstddef>
#include <memory>
#include <variant>
#include <vector>

#include "core/result.hpp"

namespace corvalith {

struct Context;
class State;

using StatePtr = std::unique_ptr<State>;

struct Transition {
    struct None {};
    struct Push {
        StatePtr state;
    };
    struct Pop {
        std::size_t count;
    };
    struct Replace {
        std::size_t count;
        StatePtr state;
    };
    struct Truncate {
        std::size_t keep;
    };
    std::variant<None, Push, Pop, Replace, Truncate> value;

    static Transition none() { return {None{}}; }
    static Transition push(StatePtr state) { return {Push{std::move(state)}}; }
    static Transition pop(std::size_t count = 1) { return {Pop{count}}; }
    static Transition replace(std::size_t count, StatePtr state) {
        return {Replace{count, std::move(state)}};
    }
    static Transition truncate(std::size_t keep) { return {Truncate{keep}}; }

    bool is_none() const { return std::holds_alternative<None>(value); }
};

class State {
  public:
    virtual ~State() = default;
    // depth: 0 for the top screen, 1 for the one below it, and so on.
    virtual Result<Transition> update(Context& ctx, std::size_t depth) = 0;
    virtual Result<> on_enter(Context&) { return ok(); }
    virtual Result<> on_exit(Context&) { return ok(); }
    virtual Result<> on_pause(Context&) { return ok(); }
    virtual Result<> on_resume(Context&) { return ok(); }
};

class StateManager {
  public:
    StateManager() { stack_.reserve(4); }

    Result<> push(StatePtr state, Context& ctx);
    // Popping more screens than the stack holds is a fault of the program: it panics with
    // "Tried to pop too many states".
    Result<> pop(std::size_t count, Context& ctx);
    // Returns whether at least one screen remains.
    Result<bool> tick(Context& ctx);

    std::size_t size() const { return stack_.size(); }
    bool empty() const { return stack_.empty(); }
    State& top() { return *stack_.back(); }

  private:
    Result<> apply(Transition transition, Context& ctx);
    Result<> truncate(std::size_t keep, Context& ctx);

    std::vector<StatePtr> stack_;
};

}  // namespace corvalith
