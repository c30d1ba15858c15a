#include "net/message_walk.hpp"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include "core/utf8.hpp"

namespace corvalith::net {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;

void set_default(Message& message, const Reflection& reflection, const FieldDescriptor& field) {
    switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            reflection.SetInt32(&message, &field, field.default_value_int32());
            break;
        case FieldDescriptor::CPPTYPE_INT64:
            reflection.SetInt64(&message, &field, field.default_value_int64());
            break;
        case FieldDescriptor::CPPTYPE_UINT32:
            reflection.SetUInt32(&message, &field, field.default_value_uint32());
            break;
        case FieldDescriptor::CPPTYPE_UINT64:
            reflection.SetUInt64(&message, &field, field.default_value_uint64());
            break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
            reflection.SetDouble(&message, &field, field.default_value_double());
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            reflection.SetFloat(&message, &field, field.default_value_float());
            break;
        case FieldDescriptor::CPPTYPE_BOOL:
            reflection.SetBool(&message, &field, field.default_value_bool());
            break;
        case FieldDescriptor::CPPTYPE_ENUM:
            reflection.SetEnumValue(&message, &field, field.default_value_enum()->number());
            break;
        case FieldDescriptor::CPPTYPE_STRING:
            reflection.SetString(&message, &field, field.default_value_string());
            break;
        case FieldDescriptor::CPPTYPE_MESSAGE:
            reflection.MutableMessage(&message, &field);
            break;
    }
}

// The wire type names used in failure texts.
const char* wire_type_name(int wire_type) {
    switch (wire_type) {
        case 0:
            return "Varint";
        case 1:
            return "SixtyFourBit";
        case 2:
            return "LengthDelimited";
        case 3:
            return "StartGroup";
        case 4:
            return "EndGroup";
        case 5:
            return "ThirtyTwoBit";
        default:
            return "Unknown";
    }
}

int expected_wire_type(const FieldDescriptor& field) {
    switch (field.type()) {
        case FieldDescriptor::TYPE_STRING:
        case FieldDescriptor::TYPE_BYTES:
        case FieldDescriptor::TYPE_MESSAGE:
            return 2;
        case FieldDescriptor::TYPE_GROUP:
            return 3;
        case FieldDescriptor::TYPE_FIXED32:
        case FieldDescriptor::TYPE_SFIXED32:
        case FieldDescriptor::TYPE_FLOAT:
            return 5;
        case FieldDescriptor::TYPE_FIXED64:
        case FieldDescriptor::TYPE_SFIXED64:
        case FieldDescriptor::TYPE_DOUBLE:
            return 1;
        default:
            return 0;
    }
}

int unknown_wire_type(const UnknownField& field) {
    switch (field.type()) {
        case UnknownField::TYPE_VARINT:
            return 0;
        case UnknownField::TYPE_FIXED64:
            return 1;
        case UnknownField::TYPE_LENGTH_DELIMITED:
            return 2;
        case UnknownField::TYPE_GROUP:
            return 3;
        case UnknownField::TYPE_FIXED32:
            return 5;
    }
    return -1;
}

std::string field_path(const Message& message, const FieldDescriptor& field) {
    return message.GetDescriptor()->name() + "." + field.name();
}

std::optional<std::string> find_wire_type_fault(const Message& message,
                                                const Reflection& reflection) {
    const auto& unknown = reflection.GetUnknownFields(message);
    for (int i = 0; i < unknown.field_count(); ++i) {
        const UnknownField& entry = unknown.field(i);
        const FieldDescriptor* field = message.GetDescriptor()->FindFieldByNumber(entry.number());
        if (field == nullptr) continue;
        int got = unknown_wire_type(entry);
        int want = expected_wire_type(*field);
        // A repeated scalar may also arrive packed; that is parsed, never left unknown.
        if (got == want) continue;
        return field_path(message, *field) + ": invalid wire type: " + wire_type_name(got) +
               " (expected " + wire_type_name(want) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> find_string_fault(const Message& message, const Reflection& reflection,
                                             const FieldDescriptor& field) {
    const char* fault = "invalid string value: data is not UTF-8 encoded";
    if (field.is_repeated()) {
        for (int j = 0; j < reflection.FieldSize(message, &field); ++j) {
            if (!corvalith::is_valid_utf8(
                    reflection.GetRepeatedStringReference(message, &field, j, nullptr)))
                return field_path(message, field) + ": " + fault;
        }
    } else if (reflection.HasField(message, &field)) {
        std::string scratch;
        if (!corvalith::is_valid_utf8(reflection.GetStringReference(message, &field, &scratch)))
            return field_path(message, field) + ": " + fault;
    }
    return std::nullopt;
}

std::optional<std::string> find_nested_fault(const Message& message, const Reflection& reflection,
                                             const FieldDescriptor& field) {
    auto check = [&](const Message& nested) -> std::optional<std::string> {
        if (auto fault = find_decode_fault(nested))
            return field_path(message, field) + ": " + *fault;
        return std::nullopt;
    };
    if (field.is_repeated()) {
        for (int j = 0; j < reflection.FieldSize(message, &field); ++j) {
            if (auto fault = check(reflection.GetRepeatedMessage(message, &field, j))) return fault;
        }
    } else if (reflection.HasField(message, &field)) {
        return check(reflection.GetMessage(message, &field));
    }
    return std::nullopt;
}

}  // namespace

void fill_required_defaults(Message& message) {
    const auto* descriptor = message.GetDescriptor();
    const auto* reflection = message.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor& field = *descriptor->field(i);
        if (field.is_required() && !reflection->HasField(message, &field))
            set_default(message, *reflection, field);
        if (field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (field.is_repeated()) {
            for (int j = 0; j < reflection->FieldSize(message, &field); ++j)
                fill_required_defaults(*reflection->MutableRepeatedMessage(&message, &field, j));
        } else if (reflection->HasField(message, &field)) {
            fill_required_defaults(*reflection->MutableMessage(&message, &field));
        }
    }
}

std::optional<std::string> find_decode_fault(const Message& message) {
    const auto* descriptor = message.GetDescriptor();
    const auto* reflection = message.GetReflection();
    if (auto fault = find_wire_type_fault(message, *reflection)) return fault;
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor& field = *descriptor->field(i);
        std::optional<std::string> fault;
        if (field.type() == FieldDescriptor::TYPE_STRING)
            fault = find_string_fault(message, *reflection, field);
        else if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)
            fault = find_nested_fault(message, *reflection, field);
        if (fault) return fault;
    }
    return std::nullopt;
}

}  // namespace corvalith::net
