/*
 * Tests the Packet codec. encode turns a Packet, whose member is one choice of a oneof, into
 * protobuf wire bytes, and decode reads them back. decode refuses malformed input, invalid UTF-8,
 * wrong wire types and keys above 32 bits, and it skips fields the schema doesn't know. Each
 * byte-exact example runs both ways, so each hex string is both what encode must write and what
 * decode must accept. Bytes are compared as uppercase hex separated by single spaces, and decode's
 * error texts name the path of nested members that leads to the fault.
 */
#include "net/codec.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/hex.hpp"

namespace corvalith::net {
namespace {

using corvalith::testing::from_hex;
using corvalith::testing::to_hex;
using ::testing::HasSubstr;

// On failure this records a failed expectation and returns an empty string, so the test goes on.
// The EXPECT_TRUE is what stops the empty-packet example, whose expected text is also empty, from
// passing on a failed encode.
std::string encoded_hex(const Packet& packet) {
    auto bytes = encode(packet);
    EXPECT_TRUE(bytes) << bytes.error().message();
    return bytes ? to_hex(*bytes) : "";
}

// When decoding fails this records the failure and returns a default Packet, so chained accessors
// on the result still work.
Packet decoded(std::string_view hex) {
    auto packet = decode(from_hex(hex));
    EXPECT_TRUE(packet) << packet.error().message;
    return packet ? *packet : Packet();
}

// One byte-exact case. build makes a fresh Packet on each call, and hex is its exact encoding.
struct Example {
    const char* name;
    std::function<Packet()> build;
    const char* hex;
};

Packet chat(const std::string& text) {
    Packet p;
    p.mutable_chat()->set_message(text);
    return p;
}

// The password is set to an empty string, and dev is set only on request. This shows that an empty
// string and an explicit false are both still written. dev adds 28 00 (key 0x28 is field 5 with
// varint wire type) and raises the member length from 0B to 0D.
Packet login(bool with_dev) {
    Packet p;
    auto* m = p.mutable_login();
    m->set_user("a");
    m->set_password("");
    m->set_version("v");
    m->set_id("i");
    if (with_dev) m->set_dev(false);
    return p;
}

// Built once, on the first call, as a function-local static.
const std::vector<Example>& examples() {
    static const std::vector<Example> table = {
        {"hello",
         [] {
             Packet p;
             // An empty member is still written as key 0A (field 1, length-delimited) with length
             // 00, so the choice of member survives the round trip.
             p.mutable_hello();
             return p;
         },
         "0A 00"},
        {"ping",
         [] {
             Packet p;
             p.mutable_ping();
             return p;
         },
         "52 00"},
        {"fire",
         [] {
             Packet p;
             // From field 16 on, the key takes two varint bytes. B2 01 is 0x32 + 1 × 128 = 178,
             // which is field 22 (178 >> 3) with wire type 2.
             p.mutable_fire();
             return p;
         },
         "B2 01 00"},
        {"cycle 1",
         [] {
             Packet p;
             p.mutable_cycle()->set_direction(1);
             return p;
         },
         "E2 01 02 08 01"},
        {"cycle 0",
         [] {
             Packet p;
             p.mutable_cycle()->set_direction(0);
             return p;
         },
         "E2 01 02 08 00"},
        {"cycle unset",
         [] {
             Packet p;
             // Leaving direction unset encodes exactly as setting it to 0, because the codec
             // writes this field with its default when it is absent.
             p.mutable_cycle();
             return p;
         },
         "E2 01 02 08 00"},
        {"chat hi", [] { return chat("hi"); }, "32 04 0A 02 68 69"},
        {"move direction 3",
         [] {
             Packet p;
             // Of the numbers, only direction is written, as field 6 (30 03). The two string
             // fields go out empty (0A 00, 12 00) although they were never set.
             p.mutable_move()->set_direction(3);
             return p;
         },
         "82 01 06 0A 00 12 00 30 03"},
        {"login empty password", [] { return login(false); },
         "1A 0B 0A 01 61 12 00 1A 01 76 22 01 69"},
        {"login dev false", [] { return login(true); },
         "1A 0D 0A 01 61 12 00 1A 01 76 22 01 69 28 00"},
        {"online direction -1",
         [] {
             Packet p;
             // A negative int32 is sign-extended to 64 bits, so -1 takes ten varint bytes, FF nine
             // times then 01. With 0A 00 10 00 18 00 and 2A 00 around it, the member is 19 bytes
             // long, length 13 in hex.
             p.mutable_online()->set_direction(-1);
             return p;
         },
         "72 13 0A 00 10 00 18 00 20 FF FF FF FF FF FF FF FF FF 01 2A 00"},
        {"move_client direction 4294967295",
         [] {
             Packet p;
             // The largest uint32 takes five varint bytes, FF FF FF FF 0F, with no sign extension.
             p.mutable_move_client()->set_direction(4294967295u);
             return p;
         },
         "92 01 0A 0A 00 12 00 28 FF FF FF FF 0F"},
        {"connected with a default player",
         [] {
             Packet p;
             // A default player still carries all five of its fields. Three zero varints and two
             // empty strings make a 10-byte entry, and the entry plus its two-byte header gives
             // the length 0C.
             p.mutable_connected()->add_players();
             return p;
         },
         "12 0C 0A 0A 08 00 10 00 18 00 22 00 2A 00"},
        {"play with present zeros",
         [] {
             Packet p;
             auto* m = p.mutable_play();
             // Zeros that are explicitly set are written, while the unset numbers of the bare play
             // below are not. Presence decides, not value.
             m->set_x(0), m->set_y(0), m->set_z(0), m->set_direction(0), m->set_self_play(false);
             return p;
         },
         "7A 10 0A 00 12 00 1A 00 20 00 28 00 30 00 38 00 40 00"},
        {"weapon_data negative",
         [] {
             Packet p;
             p.mutable_weapon_data()->set_fire_time(-2);
             return p;
         },
         "A2 01 0F 08 FE FF FF FF FF FF FF FF FF 01 10 00 18 00"},
        {"no member", [] { return Packet(); }, ""},
    };
    return table;
}

// The second pass (decode, then encode again) shows that decode keeps enough presence information
// to reproduce the exact bytes.
TEST(PacketCodec, ExampleEncodingsAreByteExactBothWays) {
    for (const Example& example : examples()) {
        SCOPED_TRACE(example.name);
        Packet packet = example.build();
        EXPECT_EQ(encoded_hex(packet), example.hex);
        // Decoding the bytes and encoding again gives the same bytes.
        EXPECT_EQ(encoded_hex(decoded(example.hex)), example.hex);
    }
}

TEST(PacketCodec, EncodeAppendsAndLeavesTheCallersPacketUnset) {
    Packet packet;
    packet.mutable_login()->set_user("a");
    // The leading 0xEE shows that the overload taking an output vector appends to it rather than
    // replacing it.
    std::vector<std::uint8_t> out = {0xEE};
    ASSERT_TRUE(encode(packet, out));
    EXPECT_EQ(to_hex(out), "EE 1A 09 0A 01 61 12 00 1A 00 22 00");
    // The wire carries an empty password, version and id, but the caller's packet keeps them
    // absent. The defaults are written without being stored.
    EXPECT_FALSE(packet.login().has_password());
}

TEST(PacketCodec, DecodeKeepsValuesAndPresence) {
    // The ten-byte varint is read back as the signed value -1.
    EXPECT_EQ(decoded("72 13 0A 00 10 00 18 00 20 FF FF FF FF FF FF FF FF FF 01 2A 00")
                  .online()
                  .direction(),
              -1);
    EXPECT_EQ(decoded("92 01 0A 0A 00 12 00 28 FF FF FF FF 0F").move_client().direction(),
              4294967295u);

    // Only the three strings are on the wire here, so every optional number and self_play reads as
    // absent.
    Packet absent = decoded("7A 06 0A 00 12 00 1A 00");
    ASSERT_TRUE(absent.has_play());
    EXPECT_FALSE(absent.play().has_x() || absent.play().has_y() || absent.play().has_z() ||
                 absent.play().has_direction() || absent.play().has_self_play());
    // The same member with all five zeros present: each has_ is true although each value equals
    // its default.
    Packet zeros = decoded("7A 10 0A 00 12 00 1A 00 20 00 28 00 30 00 38 00 40 00");
    EXPECT_TRUE(zeros.play().has_x() && zeros.play().has_y() && zeros.play().has_z() &&
                zeros.play().has_direction() && zeros.play().has_self_play());
    EXPECT_EQ(zeros.play().x(), 0);

    // Missing required fields take their defaults; a non-zero varint is a true bool.
    Packet bare = decoded("A2 01 02 18 02");
    EXPECT_EQ(bare.weapon_data().fire_time(), 0);
    EXPECT_TRUE(bare.weapon_data().automatic());
    // int32 keeps the low 32 bits of a longer varint.
    EXPECT_EQ(decoded("72 06 20 80 80 80 80 10").online().direction(), 0);
}

TEST(PacketCodec, DecodeMergesTheSameMemberAndReplacesByAnother) {
    // Two occurrences of move. The first sets field 3 (x, 18 05) and the second sets field 4 (y,
    // 20 07). The second merges into the first rather than clearing it.
    Packet merged = decoded("82 01 02 18 05 82 01 02 20 07");
    ASSERT_TRUE(merged.has_move());
    EXPECT_EQ(merged.move().x(), 5);
    EXPECT_EQ(merged.move().y(), 7);

    // A chat (key 32, field 6) after a move switches the oneof, so the move is dropped and only
    // the chat is kept.
    Packet replaced = decoded("82 01 02 18 05 32 04 0A 02 68 69");
    EXPECT_EQ(replaced.data_case(), Packet::kChat);
    EXPECT_EQ(replaced.chat().message(), "hi");
    EXPECT_FALSE(replaced.has_move());
}

TEST(PacketCodec, KeysWithinThirtyTwoBitsPassInAnyLength) {
    // Hello's key 0A written in five bytes, and field 40 (unknown) with the largest 32-bit key.
    EXPECT_TRUE(decoded("8A 80 80 80 00 00").has_hello());
    EXPECT_EQ(decoded("F8 FF FF FF 0F 01").data_case(), Packet::DATA_NOT_SET);
    // A valid string replaced by another valid one keeps the last.
    EXPECT_EQ(decoded("32 06 0A 01 41 0A 01 42").chat().message(), "B");
}

TEST(PacketCodec, DecodeKeepsPlayersInWireOrder) {
    // Each player is a 14-byte entry: the header 0A 0C plus 12 bytes of fields. Three of them make
    // the 42 bytes (2A) of connected.
    auto player = [](const char* name_hex) {
        // x 1, y 2, direction 3, map "m", name of one byte.
        return std::string("0A 0C 08 01 10 02 18 03 22 01 6D 2A 01 ") + name_hex;
    };
    Packet three = decoded("12 2A " + player("61") + " " + player("62") + " " + player("63"));
    ASSERT_EQ(three.connected().players_size(), 3);
    EXPECT_EQ(three.connected().players(0).name(), "a");
    EXPECT_EQ(three.connected().players(1).name(), "b");
    EXPECT_EQ(three.connected().players(2).name(), "c");
    EXPECT_EQ(three.connected().players(2).direction(), 3);

    // A connected with zero bytes is still present, with an empty player list.
    Packet none = decoded("12 00");
    ASSERT_TRUE(none.has_connected());
    EXPECT_EQ(none.connected().players_size(), 0);
}

TEST(PacketCodec, DecodeSkipsWhatTheSchemaDoesNotName) {
    struct Case {
        const char* name;
        const char* hex;
    };
    // Field 40 is unknown to Packet. C2 02 is 322 = 40 × 8 + 2, and C0 02 is 320, wire type 0. C3
    // 02 and C4 02 are the group start and end keys, 323 and 324, around one varint.
    for (const Case& c : {
             Case{"no bytes", ""},
             Case{"field 40 length-delimited", "C2 02 01 00"},
             Case{"field 40 varint", "C0 02 05"},
             Case{"field 40 group", "C3 02 08 01 C4 02"},
         }) {
        SCOPED_TRACE(c.name);
        auto packet = decode(from_hex(c.hex));
        ASSERT_TRUE(packet) << packet.error().message;
        EXPECT_EQ(packet->data_case(), Packet::DATA_NOT_SET);
        // Nothing unknown is kept: it encodes to nothing.
        EXPECT_EQ(encoded_hex(*packet), "");
    }
    // The field 9 varint (48 01) inside the chat is unknown and dropped, so re-encoding shrinks
    // the chat's length from 06 to 04.
    Packet chat_with_extra = decoded("32 06 0A 02 68 69 48 01");
    EXPECT_EQ(encoded_hex(chat_with_extra), "32 04 0A 02 68 69");
}

TEST(PacketCodec, MalformedInputFailsWithADecodeFailure) {
    struct Case {
        const char* name;
        const char* hex;
        const char* text;
    };
    // Structural faults share this generic text. Wrong wire types, invalid strings and oversized
    // keys instead name the members on the path to them, as in Packet.chat: Chat.message.
    const char* malformed = "failed to decode Protobuf message: Packet: malformed input";
    // In the five-byte key cases the key is 0x0A plus 0x10 shifted left by 28 bits, which is 2^32
    // + 10 = 4294967306. Wire types 6 and 7 lie outside the defined 0 to 5, and 0C is an end-group
    // key with no group open.
    for (const Case& c : {
             Case{"truncated string", "32 04 0A 02 68", malformed},
             Case{"length beyond input", "32 7F 0A 02 68 69", malformed},
             Case{"truncated key", "82", malformed},
             Case{"invalid varint", "E2 01 0B 08 FF FF FF FF FF FF FF FF FF FF 01", malformed},
             Case{"field number 0 varint", "00 01", malformed},
             Case{"field number 0 length-delimited", "02 00", malformed},
             Case{"wire type 6", "0E", malformed},
             Case{"wire type 7", "0F", malformed},
             Case{"key beyond 32 bits", "FA FF FF FF FF 01 00", malformed},
             // Five bytes hold 35 bits; protobuf would keep only the low 32 (field 1, Hello).
             Case{"five-byte key beyond 32 bits", "8A 80 80 80 10 00",
                  "Packet: invalid key value: 4294967306"},
             Case{"five-byte key beyond 32 bits in a member", "32 07 8A 80 80 80 10 01 41",
                  "Packet.chat: Chat: invalid key value: 4294967306"},
             Case{"unmatched end group", "0C", malformed},
             Case{"invalid UTF-8", "32 03 0A 01 FF",
                  "failed to decode Protobuf message: Packet.chat: Chat.message: invalid string "
                  "value: data is not UTF-8 encoded"},
             Case{"UTF-8 surrogate", "32 05 0A 03 ED A0 80", "Chat.message: invalid string"},
             Case{"overlong UTF-8", "32 04 0A 02 C0 AF", "Chat.message: invalid string"},
             Case{"invalid UTF-8 in a player", "12 05 0A 03 2A 01 FF",
                  "Packet.connected: Connected.players: Player.name: invalid string value"},
             // Every string on the wire counts, also one that a later occurrence replaces.
             Case{"invalid UTF-8 in a member a later member replaces", "32 03 0A 01 FF 82 01 00",
                  "Packet.chat: Chat.message: invalid string value"},
             Case{"invalid UTF-8 in a string a later one replaces", "32 06 0A 01 FF 0A 01 41",
                  "Packet.chat: Chat.message: invalid string value"},
             Case{"invalid UTF-8 in a merged earlier occurrence", "32 03 0A 01 FF 32 03 0A 01 41",
                  "Packet.chat: Chat.message: invalid string value"},
             Case{"member as varint", "08 01",
                  "Packet.hello: invalid wire type: Varint (expected LengthDelimited)"},
             Case{"string as varint", "32 02 08 01",
                  "Chat.message: invalid wire type: Varint (expected LengthDelimited)"},
             Case{"integer as length-delimited", "E2 01 02 0A 00",
                  "Cycle.direction: invalid wire type: LengthDelimited (expected Varint)"},
         }) {
        SCOPED_TRACE(c.name);
        auto packet = decode(from_hex(c.hex));
        ASSERT_FALSE(packet);
        // The message only has to contain the expected text, so cases that give a shorter text
        // leave the rest of the message unchecked.
        EXPECT_THAT(packet.error().message, HasSubstr(c.text));
    }
}

TEST(PacketCodec, ValidUtf8PassesIncludingFourByteCharacters) {
    // "é✓😀" in a chat.
    EXPECT_EQ(decoded("32 0B 0A 09 C3 A9 E2 9C 93 F0 9F 98 80").chat().message(),
              "\xC3\xA9\xE2\x9C\x93\xF0\x9F\x98\x80");
}

// Groups nested `depth` deep inside the unknown field 40.
std::vector<std::uint8_t> nested_groups(int depth) {
    std::vector<std::uint8_t> bytes;
    // C3 02 opens a group of field 40 and C4 02 closes it. All openings come before all closings,
    // so depth is the nesting level.
    for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), {0xC3, 0x02});
    for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), {0xC4, 0x02});
    return bytes;
}

TEST(PacketCodec, NestingIsLimitedToOneHundredLevels) {
    // One level under the limit passes and one over fails. A depth of 100000 must also end in an
    // error.
    EXPECT_TRUE(decode(nested_groups(kDecodeRecursionLimit - 1)));
    EXPECT_FALSE(decode(nested_groups(kDecodeRecursionLimit + 1)));
    EXPECT_FALSE(decode(nested_groups(100000)));
}

TEST(PacketCodec, MessageNamesAreTheMembersInLowerSnakeCase) {
    // Keys here reach fields 16, 18, 20, 12, 30 and 31. A digit joins the word before it without
    // an underscore, as in command_f1.
    EXPECT_EQ(message_name(decoded("82 01 00")), "move");
    EXPECT_EQ(message_name(decoded("92 01 00")), "move_client");
    EXPECT_EQ(message_name(decoded("A2 01 00")), "weapon_data");
    EXPECT_EQ(message_name(decoded("62 00")), "command_ctrl_slash");
    EXPECT_EQ(message_name(decoded("F2 01 00")), "command_f1");
    EXPECT_EQ(message_name(decoded("FA 01 00")), "command_f2");
    // An empty Packet has no member, so its name is empty.
    EXPECT_EQ(message_name(Packet()), "");
}

}  // namespace
}  // namespace corvalith::net
