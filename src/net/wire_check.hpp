// The checks of a decode that must see the wire itself, not the parsed message: after a parse, a
// string that a later occurrence replaced, or a member that a later member replaced, is gone, and
// a key wider than 32 bits has already been cut to its low bits by protobuf's tag reader.
//
// Walks the encoded bytes with the schema's descriptors and returns the first fault, in wire
// order: a key wider than 32 bits, a known field with the wrong wire type, or a string occurrence
// that is not UTF-8. Texts read "Packet.chat: Chat.message: invalid string value: data is not
// UTF-8 encoded". Meant for input that protobuf has parsed already (structure and nesting depth
// are checked there); anything it cannot walk is reported as malformed all the same.
//
// Pure; safe from any thread.
#pragma once

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvalith::net {

std::optional<std::string> find_wire_fault(std::span<const std::uint8_t> bytes,
                                           const google::protobuf::Descriptor& message,
                                           int depth_limit);

}  // namespace corvalith::net
