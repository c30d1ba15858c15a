/*
 * Tests ByteRing as a bounded byte channel between a writer and a reader. The cases cover byte
 * order across the wrap with threads running concurrently, the writer's error arriving only after
 * the remaining bytes, and cancel() releasing a writer that waits for room. Each read returns a
 * byte count plus ended and error, and end of stream comes on a read after the data.
 */
#include "audio/byte_ring.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <numeric>
#include <thread>

namespace corvalith::audio {
namespace {

using namespace std::chrono_literals;

TEST(ByteRing, CarriesABodyLargerThanItselfInOrderAcrossTheWrap) {
    ByteRing ring(1000);  // not a divisor of the chunk sizes below, so writes wrap mid-chunk
    std::vector<std::uint8_t> body(50'000);
    std::iota(body.begin(), body.end(), std::uint8_t{0});
    // The plain 0..255 cycle repeats every 256 bytes. XOR on every seventh byte stretches that to
    // 1792, so a chunk delivered at the wrong offset cannot match by chance.
    for (std::size_t i = 0; i < body.size(); i += 7) body[i] ^= 0x5a;
    std::thread writer([&] {
        // 50000 = 150 × 333 + 50, so the last write carries 50 bytes.
        for (std::size_t at = 0; at < body.size(); at += 333) {
            const std::size_t n = std::min<std::size_t>(333, body.size() - at);
            ASSERT_TRUE(ring.write({body.data() + at, n}));
        }
        ring.finish(std::nullopt);
    });
    std::vector<std::uint8_t> received;
    std::array<std::uint8_t, 257> chunk{};
    for (;;) {
        // With a 100 ms timeout a read may return 0 bytes without ended. The loop just reads
        // again.
        const auto read = ring.read(chunk, 100ms);
        received.insert(received.end(), chunk.begin(),
                        chunk.begin() + static_cast<long>(read.count));
        if (read.ended) {
            EXPECT_EQ(read.error, std::nullopt);
            break;
        }
    }
    writer.join();
    EXPECT_EQ(received, body);
}

TEST(ByteRing, EndReportsTheWritersErrorAfterTheLastByte) {
    ByteRing ring(16);
    const std::uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(ring.write(bytes));
    ring.finish("the server answered 404");
    std::array<std::uint8_t, 8> out{};
    // A 0 ms read returns at once, because the three bytes are already there.
    const auto first = ring.read(out, 0ms);
    EXPECT_EQ(first.count, 3u);
    EXPECT_FALSE(first.ended);
    // The error comes only on this second read, after the last byte.
    const auto second = ring.read(out, 0ms);
    EXPECT_TRUE(second.ended);
    EXPECT_EQ(second.error, "the server answered 404");
}

TEST(ByteRing, CancelReleasesAWriterWaitingForRoom) {
    ByteRing ring(4);
    // Starts true, so the false checked at the end can only come from write's return value.
    std::atomic<bool> written{true};
    std::thread writer([&] {
        const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
        written = ring.write(bytes);  // only half fits: waits until cancelled
    });
    // Gives the writer time to fill the four bytes and block before the cancel.
    std::this_thread::sleep_for(20ms);
    ring.cancel();
    writer.join();
    EXPECT_FALSE(written);
    EXPECT_TRUE(ring.cancelled());
}

}  // namespace
}  // namespace corvalith::audio
