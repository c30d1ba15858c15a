// The wire codec for `network.packets.Packet`: the bytes of one encoded Packet, no length prefix.
//
// The rules of the server protocol differ from proto2 C++ in three places, and this codec bridges
// them: every required field is written even when it was never set (its default is filled in), a
// decode accepts missing required fields, and a decode fails on any string occurrence on the wire
// that is not UTF-8 (even one that a later occurrence replaces), on a known field that arrives with
// the wrong wire type, and on a key wider than 32 bits. A decoded Packet keeps nothing the schema
// does not name (unknown fields are dropped).
//
// Pure functions; safe to call from any thread on distinct packets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "core/result.hpp"
#include "network_packets.pb.h"

namespace corvalith::net {

using network::packets::Packet;

// Nesting deeper than this fails a decode.
inline constexpr int kDecodeRecursionLimit = 100;

// Why a received payload could not be decoded; the message names the failing message and field.
struct DecodeFailure {
    std::string message;
};

using DecodeResult = tl::expected<Packet, DecodeFailure>;

// Appends the encoding of `packet` to `out`. A Packet with no member appends nothing. Fails only
// when `out` cannot grow by the encoded length (the error gives both sizes).
Result<> encode(const Packet& packet, std::vector<std::uint8_t>& out);

// The encoding in a fresh buffer.
Result<std::vector<std::uint8_t>> encode(const Packet& packet);

// Decodes exactly one Packet from the whole of `bytes`. A member number seen twice merges into the
// member; a different member replaces it. Zero bytes give a Packet with no member.
DecodeResult decode(std::span<const std::uint8_t> bytes);

// The member's name in lower snake case ("move", "move_client"), or "" when no member is set.
std::string message_name(const Packet& packet);

}  // namespace corvalith::net
