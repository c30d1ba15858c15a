// A token bucket: `rate` tokens a second, at most `burst` saved up. The edge gives one to every
// peer so that a flood from one connection is cut off before it costs any decryption, and the
// others keep their share of the server.
#pragma once

#include "core/clock.hpp"

namespace corvalith::server {

class TokenBucket {
  public:
    TokenBucket(double rate, double burst, Clock::time_point now)
        : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}

    // Takes a token if there is one.
    bool take(Clock::time_point now);

  private:
    double rate_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace corvalith::server
