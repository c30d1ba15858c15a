// A bounded byte queue between the HTTP transfer (writer) and the stream decoder (reader).
//
// Thread-safe: one writer thread and one reader thread; a mutex and condition variable guard it.
// The writer blocks while the ring is full, so a paused stream stops the transfer instead of
// growing memory. Either side may end the exchange: the writer with finish(), the reader (or the
// owner) with cancel(), which wakes every waiter.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvalith::audio {

class ByteRing {
  public:
    explicit ByteRing(std::size_t capacity);

    // Writer: waits for room for all of `bytes`; false when cancelled (nothing written then).
    bool write(std::span<const std::uint8_t> bytes);
    // Writer: no more data; `error` says why the data ended early, if it did.
    void finish(std::optional<std::string> error);

    struct Read {
        std::size_t count = 0;  // bytes copied
        bool ended = false;     // finished (or cancelled) and empty: no more will come
        std::optional<std::string> error;
    };
    // Reader: copies what is there (waiting up to `wait` for something).
    Read read(std::span<std::uint8_t> out, std::chrono::milliseconds wait);

    // Either side: ends the exchange and wakes both.
    void cancel();
    bool cancelled() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t> data_;
    std::size_t head_ = 0;  // next byte to read
    std::size_t size_ = 0;
    bool finished_ = false;
    bool cancelled_ = false;
    std::optional<std::string> error_;
};

}  // namespace corvalith::audio
