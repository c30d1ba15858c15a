/*
 * A fixed vector serves as a circular buffer: head_ is where reading starts and size_ counts the
 * bytes after it, both kept under one mutex. Every change wakes both sides through the one
 * condition variable. write fills the free gap after the data, read drains from head_, and finish
 * or cancel only set flags.
 */
#include "audio/byte_ring.hpp"

#include <algorithm>

namespace corvalith::audio {

ByteRing::ByteRing(std::size_t capacity) : data_(capacity) {}

bool ByteRing::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    std::unique_lock lock(mutex_);
    while (done < bytes.size()) {
        changed_.wait(lock, [&] { return cancelled_ || size_ < data_.size(); });
        if (cancelled_) return false;
        // Free space starts right after the data and wraps around: with capacity 8, head_ 6 and
        // size_ 4, the tail is 2, and min(8-4, 8-2) = 4 bytes fit in one copy.
        const std::size_t tail = (head_ + size_) % data_.size();
        const std::size_t contiguous = std::min(data_.size() - size_, data_.size() - tail);
        const std::size_t n = std::min(contiguous, bytes.size() - done);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), n,
                    data_.begin() + static_cast<std::ptrdiff_t>(tail));
        size_ += n;
        done += n;
        changed_.notify_all();
    }
    return true;
}

void ByteRing::finish(std::optional<std::string> error) {
    std::lock_guard lock(mutex_);
    finished_ = true;
    error_ = std::move(error);
    changed_.notify_all();
}

ByteRing::Read ByteRing::read(std::span<std::uint8_t> out, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return cancelled_ || finished_ || size_ > 0; });
    Read result;
    while (size_ > 0 && result.count < out.size()) {
        const std::size_t contiguous = std::min(size_, data_.size() - head_);
        const std::size_t n = std::min(contiguous, out.size() - result.count);
        std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(head_), n,
                    out.begin() + static_cast<std::ptrdiff_t>(result.count));
        head_ = (head_ + n) % data_.size();
        size_ -= n;
        result.count += n;
    }
    if (result.count > 0) changed_.notify_all();
    // ended is reported only on a read that copied nothing, so the last bytes and the end never
    // arrive in the same call.
    result.ended = size_ == 0 && (finished_ || cancelled_) && result.count == 0;
    if (result.ended) result.error = error_;
    return result;
}

void ByteRing::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

bool ByteRing::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

}  // namespace corvalith::audio
