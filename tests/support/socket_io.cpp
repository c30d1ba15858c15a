/*
 * Loops over send until every byte is out, stopping at an error or a closed peer.
 */
#include "support/socket_io.hpp"

#include <sys/socket.h>

namespace corvalith::testing {

void send_all(int fd, std::string_view data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace corvalith::testing
