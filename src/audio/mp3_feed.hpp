// An MP3 decoder fed with bytes as they arrive (libmpg123 in feed mode), giving 16-bit PCM.
// One owner, one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/result.hpp"

struct mpg123_handle_struct;

namespace corvalith::audio {

class Mp3Feed {
  public:
    static Result<Mp3Feed> create();
    Mp3Feed(Mp3Feed&&) noexcept = default;
    Mp3Feed& operator=(Mp3Feed&&) noexcept = default;
    ~Mp3Feed();

    Result<> feed(std::span<const std::uint8_t> bytes);

    struct Output {
        bool need_more = false;   // everything fed so far has been decoded
        bool new_format = false;  // channels() or rate() changed; nothing was appended
        std::size_t samples = 0;  // interleaved samples appended to `out`
    };
    // Appends up to `max_samples` decoded samples to `out`, in the format of channels() and
    // rate(). A change of format is reported on its own, before any sample of the new format.
    Result<Output> decode(std::vector<std::int16_t>& out, std::size_t max_samples);

    int channels() const { return channels_; }
    int rate() const { return rate_; }

  private:
    struct Closer {
        void operator()(mpg123_handle_struct* handle) const;
    };
    explicit Mp3Feed(std::unique_ptr<mpg123_handle_struct, Closer> handle)
        : handle_(std::move(handle)) {}

    std::unique_ptr<mpg123_handle_struct, Closer> handle_;
    int channels_ = 0;
    int rate_ = 0;
};

}  // namespace corvalith::audio
