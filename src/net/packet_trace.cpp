/*
 * Builds JSON for trace events by reflecting over the Packet's set member. trace_fields finds the
 * member from the oneof case, and message_fields maps its fields through scalar_value and
 * repeated_value, which recurse into nested messages. trace_sent writes the name and the fields,
 * trace_received writes only the name, and both do nothing while tracing is disabled.
 */
#include "net/packet_trace.hpp"

#include "core/trace.hpp"

namespace corvalith::net {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

nlohmann::json message_fields(const Message& message);

nlohmann::json scalar_value(const Message& message, const FieldDescriptor& field) {
    const auto* r = message.GetReflection();
    switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return r->GetInt32(message, &field);
        case FieldDescriptor::CPPTYPE_INT64:
            return r->GetInt64(message, &field);
        case FieldDescriptor::CPPTYPE_UINT32:
            return r->GetUInt32(message, &field);
        case FieldDescriptor::CPPTYPE_UINT64:
            return r->GetUInt64(message, &field);
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return r->GetDouble(message, &field);
        case FieldDescriptor::CPPTYPE_FLOAT:
            return r->GetFloat(message, &field);
        case FieldDescriptor::CPPTYPE_BOOL:
            return r->GetBool(message, &field);
        case FieldDescriptor::CPPTYPE_ENUM:
            return r->GetEnumValue(message, &field);
        case FieldDescriptor::CPPTYPE_STRING:
            // The mask goes by field name, so a field called password is hidden inside nested
            // messages as well.
            if (field.name() == "password") return "***";
            return r->GetString(message, &field);
        case FieldDescriptor::CPPTYPE_MESSAGE:
            return message_fields(r->GetMessage(message, &field));
    }
    return nullptr;
}

// Message elements become objects and string elements become strings.
nlohmann::json repeated_value(const Message& message, const FieldDescriptor& field) {
    const auto* r = message.GetReflection();
    nlohmann::json values = nlohmann::json::array();
    for (int i = 0; i < r->FieldSize(message, &field); ++i) {
        if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)
            values.push_back(message_fields(r->GetRepeatedMessage(message, &field, i)));
        else if (field.cpp_type() == FieldDescriptor::CPPTYPE_STRING)
            values.push_back(r->GetRepeatedString(message, &field, i));
    }
    return values;
}

nlohmann::json message_fields(const Message& message) {
    nlohmann::json fields = nlohmann::json::object();
    const auto* d = message.GetDescriptor();
    const auto* r = message.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor& field = *d->field(i);
        // Repeated fields always appear, possibly as an empty array. A singular field appears when
        // it is present, or when it is required, in which case an unset one shows the default the
        // reflection getter returns.
        if (field.is_repeated())
            fields[field.name()] = repeated_value(message, field);
        else if (field.is_required() || r->HasField(message, &field))
            fields[field.name()] = scalar_value(message, field);
    }
    return fields;
}

}  // namespace

nlohmann::json trace_fields(const Packet& packet) {
    if (packet.data_case() == Packet::DATA_NOT_SET) return nlohmann::json::object();
    // The oneof case value equals the member's field number, so it locates the member's
    // descriptor.
    const auto* member = Packet::descriptor()->FindFieldByNumber(packet.data_case());
    return message_fields(packet.GetReflection()->GetMessage(packet, member));
}

void trace_sent(const Packet& packet) {
    if (!trace::enabled()) return;
    trace::send(message_name(packet), trace_fields(packet));
}

void trace_received(const Packet& packet) {
    // Unlike trace_sent, this skips an empty Packet and writes no fields.
    if (!trace::enabled() || packet.data_case() == Packet::DATA_NOT_SET) return;
    trace::recv(message_name(packet));
}

}  // namespace corvalith::net
