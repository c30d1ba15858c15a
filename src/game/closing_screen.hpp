// The pause after a confirmed exit: the Close message has gone to the server, and 2.5 seconds
// later this screen removes itself and the game screen below it (whose on_exit then drops the
// connection). Meanwhile the covered game screen goes on handling server messages.
#pragma once

#include "core/clock.hpp"
#include "shell/state_manager.hpp"

namespace corvalith::game {

class ClosingScreen final : public State {
  public:
    explicit ClosingScreen(Clock::time_point created) : created_(created) {}

    Result<Transition> update(Context& ctx, std::size_t depth) override;

  private:
    Clock::time_point created_;
};

}  // namespace corvalith::game
