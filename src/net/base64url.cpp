/*
 * Converts bytes to URL-safe base64 and back. Encoding packs each three bytes into a 24-bit group
 * and writes four 6-bit alphabet characters, padding the tail with "=". Decoding first checks and
 * removes padding in strip_padding. It then feeds each character's 6-bit value from a reverse
 * table built at compile time into a bit accumulator, and emits a byte whenever 8 bits are
 * gathered.
 */
#include "net/base64url.hpp"

#include <array>

namespace corvalith::dm {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr int kInvalid = -1;

// Every byte outside the alphabet, "=" included, maps to kInvalid. An "=" left inside the data is
// therefore refused during decoding.
constexpr std::array<int, 256> make_reverse_table() {
    std::array<int, 256> table{};
    for (int& entry : table) entry = kInvalid;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr std::array<int, 256> kReverse = make_reverse_table();

// Splits the text into data characters, checking the padding rule; nullopt when it is broken.
std::optional<std::string_view> strip_padding(std::string_view text, Padding padding) {
    if (padding == Padding::Absent) {
        // One leftover character carries only 6 bits, less than a byte, so a length of the form
        // 4n+1 is impossible. For example, length 5 is refused and length 6 gives 4 bytes.
        if (text.size() % 4 == 1) return std::nullopt;
        return text;
    }
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    std::string_view data = text.substr(0, text.size() - pad);
    // Two "=" follow two data characters, one "=" follows three; "xxx==" style is malformed.
    if (data.size() % 4 == 1) return std::nullopt;
    return data;
}

}  // namespace

std::string base64url_encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Four characters for every three bytes, rounded up. For example, 5 bytes give (5+2)/3*4 = 8
    // characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One trailing byte gives two characters and "==". For example, byte 255 gives group 0xFF0000,
    // which yields alphabet indices 63 and 48, the second holding 4 zero bits.
    if (rest == 1) {
        const std::uint32_t group = bytes[i] << 16;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += "==";
    } else if (rest == 2) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> base64url_decode(std::string_view text, Padding padding) {
    const std::optional<std::string_view> data = strip_padding(text, padding);
    if (!data) return std::nullopt;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(data->size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : *data) {
        const int value = kReverse[static_cast<unsigned char>(c)];
        if (value == kInvalid) return std::nullopt;
        // After each step fewer than 8 bits remain, so the buffer never holds more than 13 bits.
        // For example, two characters give 12 bits: one byte is emitted and 4 bits stay behind.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
            buffer &= (1u << bits) - 1;
        }
    }
    // Leftover bits belong to no byte; an encoder always leaves them zero.
    if (buffer != 0) return std::nullopt;
    return bytes;
}

}  // namespace corvalith::dm
