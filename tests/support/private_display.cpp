/*
 * Runs a private Xvfb as a child process and sends key presses and text to it with xdotool through
 * the shell.
 */
#include "support/private_display.hpp"

#include <signal.h>

namespace corvalith::testing {

using namespace std::chrono_literals;

PrivateDisplay::PrivateDisplay() {
    // With -displayfd, Xvfb picks a free number itself and writes it once it accepts clients.
    ProcessOptions options;
    options.argv = {"/usr/bin/Xvfb", "-displayfd", "1",  "-screen", "0",
                    "640x480x24",    "-nolisten",  "tcp"};
    // Xvfb writes the display number to descriptor 1, which the child process redirects to this
    // file.
    options.stdout_file = dir_.path() / "display.txt";
    options.stderr_file = dir_.path() / "xvfb.txt";
    xvfb_ = std::make_unique<Process>(options);
    std::string number;
    wait_until(
        [&] {
            number = read_file(options.stdout_file);
            // Stops early if Xvfb exits, so a failed start does not wait the full 10 seconds.
            return number.find('\n') != std::string::npos || !xvfb_->running();
        },
        10s);
    // For the output "7\n" the name becomes ":7". Without a newline it stays empty, and every
    // xdotool call then returns false.
    if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
}

PrivateDisplay::~PrivateDisplay() {
    if (!xvfb_->running()) return;
    ::kill(xvfb_->pid(), SIGTERM);
    // If Xvfb outlives these 5 seconds, the Process destructor kills it with SIGKILL.
    xvfb_->wait_for(5s);
}

bool PrivateDisplay::xdotool(const std::string& arguments) const {
    return !name_.empty() && run_shell("DISPLAY=" + name_ + " xdotool " + arguments) == 0;
}

bool PrivateDisplay::key(const std::string& keys) const {
    return xdotool("key " + keys);
}

bool PrivateDisplay::key_down(const std::string& keys) const {
    return xdotool("keydown " + keys);
}

bool PrivateDisplay::key_up(const std::string& keys) const {
    return xdotool("keyup " + keys);
}

bool PrivateDisplay::type(const std::string& text) const {
    // The text goes inside single quotes on the shell line, so a quote in it would end that
    // quoting.
    if (text.find('\'') != std::string::npos) return false;
    return xdotool("type '" + text + "'");
}

}  // namespace corvalith::testing
