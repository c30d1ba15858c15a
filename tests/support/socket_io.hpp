// Small socket helpers shared by the tests' local servers.
#pragma once

#include <string_view>

namespace corvalith::testing {

// Sends all of `data` on a connected socket; stops quietly when the peer has gone (no SIGPIPE).
void send_all(int fd, std::string_view data);

}  // namespace corvalith::testing
