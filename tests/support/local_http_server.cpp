/*
 * Serves fixed HTTP responses on a loopback port chosen by the kernel. The constructor binds and
 * listens, then an acceptor thread starts one worker per connection. Each worker reads the request
 * head, looks up the path in `responses_` under `mutex_` and writes the stored text. The
 * destructor stops in order: the listener first, so the acceptor ends and `clients_` and
 * `workers_` stop growing. Then every client is shut down to wake workers blocked in recv.
 */
#include "support/local_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/socket_io.hpp"

namespace corvalith::testing {
namespace {

int bound_socket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads which one it chose.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind failed");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    listener_ = bound_socket(port_);
    ::listen(listener_, 16);
    acceptor_ = std::thread([this] { accept_loop(); });
}

LocalHttpServer::~LocalHttpServer() {
    // Shutting the listener down makes the blocked accept fail, so accept_loop returns.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (int client : clients_) ::shutdown(client, SHUT_RDWR);
    }
    // Joined without the lock: the acceptor has ended, so `workers_` no longer changes.
    for (auto& worker : workers_) worker.join();
    for (int client : clients_) ::close(client);
}

void LocalHttpServer::respond(const std::string& path, std::string raw_response) {
    std::lock_guard lock(mutex_);
    responses_[path] = std::move(raw_response);
}

std::string LocalHttpServer::ok_response(const std::string& body, const std::string& content_type) {
    return "HTTP/1.0 200 OK\r\nContent-Type: " + content_type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::accept_loop() {
    while (!stopping_) {
        const int client = ::accept(listener_, nullptr, nullptr);
        // Fails once the destructor has closed the listener.
        if (client < 0) return;
        std::lock_guard lock(mutex_);
        clients_.push_back(client);
        workers_.emplace_back([this, client] { serve(client); });
    }
}

void LocalHttpServer::serve(int client) {
    std::string request;
    char chunk[1024];
    // Only the request head is read, and any body is ignored. A connection that closes before a
    // blank line ends the head is not counted in `requests_`.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        request.append(chunk, static_cast<std::size_t>(n));
    }
    ++requests_;
    // For "GET /a HTTP/1.0" the spaces are at 3 and 6, so the path is substr(4, 2) = "/a".
    const auto first_space = request.find(' ');
    const auto second_space = request.find(' ', first_space + 1);
    const std::string path = request.substr(first_space + 1, second_space - first_space - 1);
    std::string response = "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found";
    {
        std::lock_guard lock(mutex_);
        if (auto found = responses_.find(path); found != responses_.end()) response = found->second;
    }
    send_all(client, response);
    ::shutdown(client, SHUT_WR);
}

int closed_local_port() {
    // The socket is bound but never listens, and it is closed at once, leaving the port with no
    // listener.
    int port = 0;
    const int fd = bound_socket(port);
    ::close(fd);
    return port;
}

}  // namespace corvalith::testing
