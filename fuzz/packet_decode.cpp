// Decodes arbitrary bytes as a Packet. A packet that decodes must encode, decode again and encode
// to the same bytes; anything else (a crash, a sanitizer report, a mismatch) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/codec.hpp"
#include "net/packet_trace.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalith::net;
    auto packet = decode(std::span<const std::uint8_t>(data, size));
    if (!packet) return 0;
    (void)message_name(*packet);
    (void)trace_fields(*packet).dump();
    auto first = encode(*packet);
    if (!first) std::abort();
    auto again = decode(*first);
    if (!again) std::abort();
    auto second = encode(*again);
    if (!second || *second != *first) std::abort();
    return 0;
}
