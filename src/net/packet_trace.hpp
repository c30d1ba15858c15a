// Trace events for wire messages: "send" with the member's name and fields, "recv" with the name.
// A field named "password" is written as "***".
#pragma once

#include <nlohmann/json.hpp>

#include "net/codec.hpp"

namespace corvalith::net {

// The member's fields as they go on the wire: required fields always (with their defaults when
// unset), optional fields when present, repeated fields as arrays.
nlohmann::json trace_fields(const Packet& packet);

// Called by NetClient::send for every message it hands to ENet.
void trace_sent(const Packet& packet);

// Called by the game for every payload it decodes; a Packet without a member is not traced.
void trace_received(const Packet& packet);

}  // namespace corvalith::net
