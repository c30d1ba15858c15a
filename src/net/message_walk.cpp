/*
 * Walks a message by reflection and gives every unset required field its default. It then descends
 * into each nested message that is present, including every element of a repeated message field.
 */
#include "net/message_walk.hpp"

#include <google/protobuf/descriptor.h>

namespace corvalith::net {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// For a message field, MutableMessage creates an empty submessage, which also marks the field
// present.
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

}  // namespace

void fill_required_defaults(Message& message) {
    const auto* descriptor = message.GetDescriptor();
    const auto* reflection = message.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor& field = *descriptor->field(i);
        // The default is set before the recursion check below, so a required submessage created
        // here is then visited and its own required fields are filled too.
        if (field.is_required() && !reflection->HasField(message, &field))
            set_default(message, *reflection, field);
        // Only message-typed fields can hold further required fields.
        if (field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (field.is_repeated()) {
            // Each element of a repeated message field is visited in turn.
            for (int j = 0; j < reflection->FieldSize(message, &field); ++j)
                fill_required_defaults(*reflection->MutableRepeatedMessage(&message, &field, j));
        } else if (reflection->HasField(message, &field)) {
            fill_required_defaults(*reflection->MutableMessage(&message, &field));
        }
    }
}

}  // namespace corvalith::net
