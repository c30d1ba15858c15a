// What the game tells the server about this machine and this run: the machine identifier that
// saved-credential logins and account creation carry, and whether this is a development run (the
// `dev` flag of Login). main fills them in from the platform; tests put fixed values in their
// place.
#pragma once

#include <functional>
#include <string>

#include "core/result.hpp"

namespace corvalith {

// Reads the machine identifier afresh on every call; fails when it cannot be read.
using MachineIdReader = std::function<Result<std::string>()>;

struct MachineInfo {
    MachineIdReader read_id = [] { return Result<std::string>(fail("No machine identifier")); };
    bool development_run = false;  // the environment carries CORVALITH_DEV
};

}  // namespace corvalith
