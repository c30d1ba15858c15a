// Generic passes over protobuf messages, driven by their descriptors, that the codec runs before
// encoding and after decoding. They recurse into every present nested message and every element of
// a repeated message field.
#pragma once

#include <google/protobuf/message.h>

#include <optional>
#include <string>

namespace corvalith::net {

// Sets every unset required field to its default (empty string, 0, false), so that proto2 writes
// it.
void fill_required_defaults(google::protobuf::Message& message);

// After a parse: the first string field that is not valid UTF-8, or the first field the schema
// knows that arrived with the wrong wire type (the parser keeps such a field as unknown). The text
// reads "Packet.chat: Chat.message: invalid string value: data is not UTF-8 encoded".
std::optional<std::string> find_decode_fault(const google::protobuf::Message& message);

}  // namespace corvalith::net
