// A tiny HTTP server on 127.0.0.1 for stream tests: each path is answered with a fixed raw
// response (status line, headers and body as given). Unknown paths get a 404. One thread per
// connection; the destructor closes every socket and joins every thread.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvalith::testing {

class LocalHttpServer {
  public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Call before the first request for the path.
    void respond(const std::string& path, std::string raw_response);
    // A 200 response with the body and content type.
    static std::string ok_response(const std::string& body, const std::string& content_type);

    std::string url(const std::string& path) const;
    int requests() const { return requests_.load(); }

  private:
    void accept_loop();
    void serve(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, std::string> responses_;
    std::vector<int> clients_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int closed_local_port();

}  // namespace corvalith::testing
