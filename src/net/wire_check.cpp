/*
 * Checks a message's encoded bytes against its schema descriptors for faults that a parsed message
 * no longer shows. WireReader cuts varints and byte runs from a span and refuses to read past its
 * end. WireWalk drives it: fields() reads each key and checks its wire type against the field's
 * descriptor, and value() consumes the payload. value() re-enters fields() for a nested message
 * with a new reader over just its payload, and for a group with the same reader. The first fault
 * ends the walk and is returned up through every level, and owner_ is the only member that changes
 * during a walk.
 */
#include "net/wire_check.hpp"

#include <cstddef>
#include <limits>

#include "core/utf8.hpp"

namespace corvalith::net {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// Protobuf's wire types, as carried in the low three bits of each key; 6 and 7 mean nothing and
// fields() rejects them.
constexpr int kVarint = 0;
constexpr int kFixed64 = 1;
constexpr int kLengthDelimited = 2;
constexpr int kStartGroup = 3;
constexpr int kEndGroup = 4;
constexpr int kFixed32 = 5;

const char* wire_type_name(int wire_type) {
    switch (wire_type) {
        case kVarint:
            return "Varint";
        case kFixed64:
            return "SixtyFourBit";
        case kLengthDelimited:
            return "LengthDelimited";
        case kStartGroup:
            return "StartGroup";
        case kEndGroup:
            return "EndGroup";
        case kFixed32:
            return "ThirtyTwoBit";
        default:
            return "Unknown";
    }
}

// The wire type of a non-packed occurrence; every integer, bool and enum type falls to the default
// and expects Varint.
int expected_wire_type(const FieldDescriptor& field) {
    switch (field.type()) {
        case FieldDescriptor::TYPE_STRING:
        case FieldDescriptor::TYPE_BYTES:
        case FieldDescriptor::TYPE_MESSAGE:
            return kLengthDelimited;
        case FieldDescriptor::TYPE_GROUP:
            return kStartGroup;
        case FieldDescriptor::TYPE_FIXED32:
        case FieldDescriptor::TYPE_SFIXED32:
        case FieldDescriptor::TYPE_FLOAT:
            return kFixed32;
        case FieldDescriptor::TYPE_FIXED64:
        case FieldDescriptor::TYPE_SFIXED64:
        case FieldDescriptor::TYPE_DOUBLE:
            return kFixed64;
        default:
            return kVarint;
    }
}

// For example a repeated int32 may come as Varint (one value) or LengthDelimited (packed), while a
// string field accepts only LengthDelimited.
bool wire_type_fits(const FieldDescriptor& field, int wire_type) {
    if (wire_type == expected_wire_type(field)) return true;
    // A repeated number may also arrive packed.
    return wire_type == kLengthDelimited && field.is_packable();
}

class WireReader {
  public:
    explicit WireReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool at_end() const { return pos_ == bytes_.size(); }

    // Base-128, low group first: bytes 0xAC 0x02 give 0x2C | (0x02 << 7) = 300. Gives nullopt when
    // the input ends before a byte without its high bit, or when ten bytes all carry it; the
    // position has moved either way.
    std::optional<std::uint64_t> varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64 && pos_ < bytes_.size(); shift += 7) {
            const std::uint8_t byte = bytes_[pos_++];
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }

    // The count is compared with the remaining bytes while still 64 bits wide, so a huge length
    // fails here instead of being cut by the cast; on failure the position stays put.
    std::optional<std::span<const std::uint8_t>> take(std::uint64_t count) {
        if (count > bytes_.size() - pos_) return std::nullopt;
        auto taken = bytes_.subspan(pos_, static_cast<std::size_t>(count));
        pos_ += static_cast<std::size_t>(count);
        return taken;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

class WireWalk {
  public:
    explicit WireWalk(int depth_limit) : depth_limit_(depth_limit) {}

    // Walks the fields of one message (`message` absent inside an unknown group) until the input
    // ends or, inside a group, until the group's end key.
    std::optional<std::string> fields(WireReader& in, const Descriptor* message, int depth,
                                      std::optional<std::uint64_t> group) {
        const std::string owner = message != nullptr ? message->name() : owner_;
        // The check is on entry, so a message exactly at the limit is still walked; the top
        // message is depth 0.
        if (depth > depth_limit_) return "recursion limit reached";
        while (!in.at_end()) {
            const auto key = in.varint();
            if (!key) return owner + ": malformed input";
            // A wider key is reported with its full value: a key of 2^32 reads "invalid key value:
            // 4294967296".
            if (*key > std::numeric_limits<std::uint32_t>::max())
                return owner + ": invalid key value: " + std::to_string(*key);
            // Key 0x0A is field 1, LengthDelimited; key 0x08 is field 1, Varint.
            const std::uint64_t number = *key >> 3;
            const int wire_type = static_cast<int>(*key & 7);
            if (number == 0 || wire_type > kFixed32) return owner + ": malformed input";
            if (wire_type == kEndGroup) {
                // Only the open group's own number closes it; an end key at the top level, or one
                // naming another group, is malformed.
                if (group == number) return std::nullopt;
                return owner + ": malformed input";
            }
            const FieldDescriptor* field =
                message != nullptr ? message->FindFieldByNumber(static_cast<int>(number)) : nullptr;
            // Fields without a descriptor, which includes every field inside a group, skip this
            // check and are only consumed.
            if (field != nullptr && !wire_type_fits(*field, wire_type)) {
                return path(*message, *field) +
                       ": invalid wire type: " + wire_type_name(wire_type) + " (expected " +
                       wire_type_name(expected_wire_type(*field)) + ")";
            }
            if (auto fault = value(in, message, field, wire_type, number, depth)) return fault;
        }
        if (group) return owner + ": malformed input";  // the group never ended
        return std::nullopt;
    }

  private:
    static std::string path(const Descriptor& message, const FieldDescriptor& field) {
        return message.name() + "." + field.name();
    }

    std::optional<std::string> value(WireReader& in, const Descriptor* message,
                                     const FieldDescriptor* field, int wire_type,
                                     std::uint64_t number, int depth) {
        const std::string owner = message != nullptr ? message->name() : owner_;
        switch (wire_type) {
            case kVarint:
                if (!in.varint()) return owner + ": malformed input";
                return std::nullopt;
            case kFixed64:
                if (!in.take(8)) return owner + ": malformed input";
                return std::nullopt;
            case kFixed32:
                if (!in.take(4)) return owner + ": malformed input";
                return std::nullopt;
            case kStartGroup: {
                // Group contents are never part of the schema: only their keys are checked.
                owner_ = owner;
                // Groups carry no descriptor, so the walk inside takes its failure owner from
                // owner_; a group inside a group keeps the same name.
                return fields(in, nullptr, depth + 1, number);
            }
            default:
                break;
        }
        // Only LengthDelimited gets here: the switch returned for the others, and fields() handled
        // EndGroup and rejected 6 and 7.
        const auto length = in.varint();
        if (!length) return owner + ": malformed input";
        const auto bytes = in.take(*length);
        if (!bytes) return owner + ": malformed input";
        // Unknown fields are skipped here; packed numbers and bytes fields fall through both
        // checks below.
        if (field == nullptr) return std::nullopt;
        if (field->type() == FieldDescriptor::TYPE_STRING && !corvalith::is_valid_utf8(*bytes))
            return path(*message, *field) + ": invalid string value: data is not UTF-8 encoded";
        // The nested reader ends where the payload ends, and its fault gets this field's path as a
        // prefix, so each level adds one "Message.field: " part.
        if (field->type() == FieldDescriptor::TYPE_MESSAGE) {
            WireReader nested(*bytes);
            if (auto fault = fields(nested, field->message_type(), depth + 1, std::nullopt))
                return path(*message, *field) + ": " + *fault;
        }
        return std::nullopt;
    }

    int depth_limit_;
    std::string owner_;  // the message around an unknown group, for failure texts
};

}  // namespace

std::optional<std::string> find_wire_fault(std::span<const std::uint8_t> bytes,
                                           const Descriptor& message, int depth_limit) {
    WireReader in(bytes);
    return WireWalk(depth_limit).fields(in, &message, 0, std::nullopt);
}

}  // namespace corvalith::net
