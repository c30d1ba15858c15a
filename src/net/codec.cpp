#include "net/codec.hpp"

#include <google/protobuf/io/coded_stream.h>

#include <climits>
#include <string>

#include "net/message_walk.hpp"
#include "net/wire_check.hpp"

namespace corvalith::net {
namespace {

const std::string kFailurePrefix = "failed to decode Protobuf message: ";

DecodeFailure decode_failure(const std::string& what) {
    return {kFailurePrefix + what};
}

// Encodes a packet whose required fields are all set.
Result<> encode_complete(const Packet& packet, std::vector<std::uint8_t>& out) {
    std::size_t required = packet.ByteSizeLong();
    std::size_t remaining = out.max_size() - out.size();
    // protobuf encodes at most INT_MAX bytes in one go.
    if (required > remaining || required > static_cast<std::size_t>(INT_MAX)) {
        return fail("insufficient buffer capacity (required: " + std::to_string(required) +
                    ", remaining: " + std::to_string(remaining) + ")");
    }
    std::size_t start = out.size();
    out.resize(start + required);
    if (required > 0) packet.SerializeWithCachedSizesToArray(out.data() + start);
    return ok();
}

}  // namespace

Result<> encode(const Packet& packet, std::vector<std::uint8_t>& out) {
    if (packet.IsInitialized()) return encode_complete(packet, out);
    Packet filled = packet;
    fill_required_defaults(filled);
    return encode_complete(filled, out);
}

Result<std::vector<std::uint8_t>> encode(const Packet& packet) {
    std::vector<std::uint8_t> out;
    TRY(encode(packet, out));
    return out;
}

DecodeResult decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return tl::unexpected(decode_failure("message too large"));
    Packet packet;
    google::protobuf::io::CodedInputStream input(bytes.data(), static_cast<int>(bytes.size()));
    input.SetRecursionLimit(kDecodeRecursionLimit);
    if (!packet.MergePartialFromCodedStream(&input) || !input.ConsumedEntireMessage()) {
        return tl::unexpected(decode_failure(
            "Packet: malformed input (truncated, invalid varint or key, length beyond the input, "
            "or recursion limit reached)"));
    }
    // Checked on the wire, not on the parsed packet: a merge or a replacing member hides earlier
    // occurrences, and protobuf cuts a key wider than 32 bits to its low bits.
    if (auto fault = find_wire_fault(bytes, *Packet::descriptor(), kDecodeRecursionLimit))
        return tl::unexpected(decode_failure(*fault));
    packet.DiscardUnknownFields();
    return packet;
}

std::string message_name(const Packet& packet) {
    if (packet.data_case() == Packet::DATA_NOT_SET) return "";
    const auto* field = Packet::descriptor()->FindFieldByNumber(packet.data_case());
    return field == nullptr ? "" : field->name();
}

}  // namespace corvalith::net
