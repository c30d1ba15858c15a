// A generic pass over protobuf messages, driven by their descriptors, that the codec runs before
// encoding. It recurses into every present nested message and every element of a repeated message
// field.
#pragma once

#include <google/protobuf/message.h>

namespace corvalith::net {

// Sets every unset required field to its default (empty string, 0, false), so that proto2 writes
// it.
void fill_required_defaults(google::protobuf::Message& message);

}  // namespace corvalith::net
