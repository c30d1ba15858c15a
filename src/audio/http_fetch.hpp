// One HTTP(S) GET on a worker thread, its body written into a ByteRing.
//
// The transfer has a connect time limit and a low-speed limit, so a dead address or a server that
// stops sending ends it instead of leaving it hanging. A 4xx/5xx status ends it with an error
// ("the server answered 404"). Responses without a status line (old ICY radio servers) are
// accepted.
//
// Thread rules: start and the destructor from the owning thread. The destructor cancels the
// transfer and joins the worker (a transfer still connecting notices within about a second).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "audio/byte_ring.hpp"

namespace corvalith::audio {

class HttpFetch {
  public:
    static std::unique_ptr<HttpFetch> start(std::string url, std::shared_ptr<ByteRing> ring);
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;
    ~HttpFetch();

  private:
    HttpFetch(std::string url, std::shared_ptr<ByteRing> ring);
    void run();

    std::string url_;
    std::shared_ptr<ByteRing> ring_;
    std::thread worker_;
};

}  // namespace corvalith::audio
