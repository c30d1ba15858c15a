// A screen that does nothing: the bottom of a test stack, standing in for the main menu, so the
// screens above it are all there is to hear.
#pragma once

#include "shell/state_manager.hpp"

namespace corvalith::testing {

class SilentScreen final : public State {
  public:
    Result<Transition> update(Context&, std::size_t) override { return Transition::none(); }
};

}  // namespace corvalith::testing
