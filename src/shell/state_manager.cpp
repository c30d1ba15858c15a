/*
 * Keeps the screen stack and drives its lifecycle calls. push pauses the top screen before
 * entering the new one; pop and truncate exit screens from the top, then resume whichever is left
 * on top. tick updates every screen from the top down, keeps the lowest non-None transition,
 * applies it once after all updates, and reports whether any screen remains.
 */
#include "shell/state_manager.hpp"

#include "shell/panic.hpp"

namespace corvalith {

Result<> StateManager::push(StatePtr state, Context& ctx) {
    // If on_pause fails, nothing is entered and the stack is unchanged.
    if (!stack_.empty()) TRY(stack_.back()->on_pause(ctx));
    // A screen whose on_enter fails is destroyed here; the paused screen stays paused.
    TRY(state->on_enter(ctx));
    stack_.push_back(std::move(state));
    return ok();
}

Result<> StateManager::pop(std::size_t count, Context& ctx) {
    for (std::size_t i = 0; i < count; ++i) {
        if (stack_.empty()) panic::raise("Tried to pop too many states");
        // The screen leaves the stack before its on_exit runs, so a failing on_exit still leaves
        // it removed, stops the loop and skips on_resume.
        StatePtr top = std::move(stack_.back());
        stack_.pop_back();
        TRY(top->on_exit(ctx));
    }
    if (!stack_.empty()) return stack_.back()->on_resume(ctx);
    return ok();
}

Result<> StateManager::truncate(std::size_t keep, Context& ctx) {
    while (stack_.size() > keep) {
        StatePtr top = std::move(stack_.back());
        stack_.pop_back();
        TRY(top->on_exit(ctx));
    }
    if (!stack_.empty()) return stack_.back()->on_resume(ctx);
    return ok();
}

Result<> StateManager::apply(Transition transition, Context& ctx) {
    return std::visit(
        [&](auto& t) -> Result<> {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, Transition::None>) {
                return ok();
            } else if constexpr (std::is_same_v<T, Transition::Push>) {
                return push(std::move(t.state), ctx);
            } else if constexpr (std::is_same_v<T, Transition::Pop>) {
                return pop(t.count, ctx);
            } else if constexpr (std::is_same_v<T, Transition::Replace>) {
                // Replace resumes the screen below and then pauses it again: with count 1 on a
                // stack of two, the top's on_exit runs, then the lower screen's on_resume and
                // on_pause, then the new screen's on_enter.
                TRY(pop(t.count, ctx));
                return push(std::move(t.state), ctx);
            } else {
                return truncate(t.keep, ctx);
            }
        },
        transition.value);
}

Result<bool> StateManager::tick(Context& ctx) {
    Transition pending = Transition::none();
    // Index from the top: screens below keep their positions even if a screen misbehaves.
    const std::size_t height = stack_.size();
    for (std::size_t depth = 0; depth < height; ++depth) {
        State& state = *stack_[height - 1 - depth];
        TRY_ASSIGN(Transition requested, state.update(ctx, depth));
        // A later (lower) request replaces the pending one, whose new screen is destroyed unrun.
        if (!requested.is_none()) pending = std::move(requested);
    }
    TRY(apply(std::move(pending), ctx));
    return !stack_.empty();
}

}  // namespace corvalith
