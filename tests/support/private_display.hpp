// A private X display: its own Xvfb, so that keys typed there reach the one client shown on it.
// Two clients under test each get one, since a bare Xvfb has no window manager to move the focus.
#pragma once

#include <memory>
#include <string>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::testing {

class PrivateDisplay {
  public:
    // Starts Xvfb on the first free display number and waits (up to 10 seconds) until it serves.
    PrivateDisplay();
    // Stops Xvfb with SIGTERM, so that it removes its lock file and socket.
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when Xvfb did not start.
    const std::string& name() const { return name_; }

    // xdotool on this display: keys ("Return", "shift+a"), keys held down or let go, and text.
    bool key(const std::string& keys) const;
    bool key_down(const std::string& keys) const;
    bool key_up(const std::string& keys) const;
    // Text with a single quote in it is refused (false).
    bool type(const std::string& text) const;

  private:
    bool xdotool(const std::string& arguments) const;

    TempDir dir_;
    std::unique_ptr<Process> xvfb_;
    std::string name_;
};

}  // namespace corvalith::testing
