/*
 * Tests PayloadSealer, which seals bytes into Fernet tokens with a base64url key and opens them
 * again. create builds a sealer from the key text and refuses malformed keys. seal stamps the
 * token with the current time and seal_at with a given time. open refuses text that is not UTF-8,
 * lacks its padding, has a wrong version byte, is cut short, altered, sealed with another key, or
 * stamped more than 60 seconds ahead, and it accepts tokens of any age. Tokens are also exchanged
 * with Python's Fernet where that is installed.
 */
#include "net/dm.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/base64url.hpp"
#include "support/fernet_key.hpp"
#include "support/python_fernet.hpp"

namespace corvalith::dm {
namespace {

using corvalith::testing::fresh_fernet_key;

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// Unix time in whole seconds, the unit of the token's timestamp.
std::uint64_t now_seconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

class SealerTest : public ::testing::Test {
  protected:
    // Every test gets its own random key, and value() assumes create accepts it.
    std::string key_text = fresh_fernet_key();
    PayloadSealer sealer = PayloadSealer::create(key_text).value();
};

TEST_F(SealerTest, TokenLengthFollowsThePlaintextLength) {
    struct Case {
        std::size_t plaintext_bytes;
        std::size_t token_chars;
    };
    // raw is the decoded token size. It is 57 bytes of version, timestamp, IV and HMAC (1 + 8 + 16
    // + 32), plus the ciphertext padded up to whole 16-byte blocks, with an extra full block when
    // n is a multiple of 16. The text is that size in padded base64, 4 characters per 3 bytes. For
    // n = 2, raw = 73 and the token has 4 × 25 = 100 characters; n = 16 gives 89 and 120; n = 64
    // gives 137 and 184.
    for (const Case c : {Case{2, 100}, Case{0, 100}, Case{16, 120}, Case{15, 100}, Case{64, 184}}) {
        const std::string token = sealer.seal(std::vector<std::uint8_t>(c.plaintext_bytes, 7));
        EXPECT_EQ(token.size(), c.token_chars) << c.plaintext_bytes << " bytes";
    }
    for (std::size_t n = 0; n < 100; ++n) {
        const std::size_t raw = 57 + 16 * (n / 16 + 1);
        EXPECT_EQ(sealer.seal(std::vector<std::uint8_t>(n, 1)).size(), 4 * ((raw + 2) / 3)) << n;
    }
}

TEST_F(SealerTest, TokenIsVersionedUrlSafeText) {
    const std::string token = sealer.seal(bytes_of("hello"));
    EXPECT_EQ(token.substr(0, 2), "gA");  // 0x80 in base64
    EXPECT_EQ(token.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_="),
              std::string::npos);
    // A length that is a multiple of four means the padding is kept.
    EXPECT_EQ(token.size() % 4, 0u);
}

TEST_F(SealerTest, TwoSealsDifferAndBothOpen) {
    const std::vector<std::uint8_t> plaintext = bytes_of("same message");
    const std::string first = sealer.seal(plaintext);
    const std::string second = sealer.seal(plaintext);
    // Two seals of one plaintext must differ, so sealing is not deterministic.
    EXPECT_NE(first, second);
    EXPECT_EQ(sealer.open(first).value(), plaintext);
    EXPECT_EQ(sealer.open(second).value(), plaintext);
}

TEST_F(SealerTest, EmptyAndBlockSizedPlaintextsRoundTrip) {
    // 16 and 32 are whole blocks, which pad to an extra block, and 0 pads to one full block.
    for (std::size_t n : {0, 1, 15, 16, 17, 32, 1000}) {
        std::vector<std::uint8_t> plaintext(n);
        for (std::size_t i = 0; i < n; ++i) plaintext[i] = static_cast<std::uint8_t>(i * 31);
        EXPECT_EQ(sealer.open(sealer.seal(plaintext)).value(), plaintext) << n;
    }
}

TEST_F(SealerTest, ChangingAnyCharacterBreaksTheToken) {
    const std::string token = sealer.seal(bytes_of("\x08\x01"));
    ASSERT_TRUE(sealer.open(token));
    for (std::size_t i = 0; i < token.size(); ++i) {
        std::string damaged = token;
        // With "==" padding, the last data character carries two bits and four unused ones. When
        // that character is 'A', the swap to 'B' touches only unused bits, so open must refuse
        // such non-canonical text as well.
        damaged[i] = token[i] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(sealer.open(damaged)) << "position " << i;
    }
}

TEST_F(SealerTest, TwoByteTokenNeedsItsPadding) {
    const std::string token = sealer.seal(bytes_of("\x08\x01"));
    // 73 raw bytes leave a remainder of 1 after groups of three, hence the two padding characters.
    ASSERT_EQ(token.substr(token.size() - 2), "==");
    EXPECT_FALSE(sealer.open(token.substr(0, token.size() - 2)));
    EXPECT_FALSE(sealer.open(token.substr(0, token.size() - 1)));
    EXPECT_FALSE(sealer.open(token + "="));
    EXPECT_FALSE(sealer.open(token + "\n"));
    EXPECT_FALSE(sealer.open(" " + token));
}

TEST_F(SealerTest, FutureSkewOfSixtySecondsIsTheLimit) {
    // The clock may tick between sealing and opening; repeat until both fall in one second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::uint64_t before = now_seconds();
        const bool sixty = sealer.open(sealer.seal_at(bytes_of("x"), before + 60)).has_value();
        const bool sixty_one = sealer.open(sealer.seal_at(bytes_of("x"), before + 61)).has_value();
        // Only when the second has not changed are the two stamps exactly 60 and 61 seconds ahead
        // of open's clock.
        if (now_seconds() != before) continue;
        EXPECT_TRUE(sixty);
        EXPECT_FALSE(sixty_one);
        return;
    }
    FAIL() << "the clock kept ticking over";
}

TEST_F(SealerTest, OldTokensOpen) {
    const std::uint64_t year = 365ull * 24 * 3600;
    EXPECT_EQ(sealer.open(sealer.seal_at(bytes_of("old"), now_seconds() - year)).value(),
              bytes_of("old"));
    // A timestamp of 0 still opens, so there is no maximum age.
    EXPECT_EQ(sealer.open(sealer.seal_at(bytes_of("ancient"), 0)).value(), bytes_of("ancient"));
}

TEST_F(SealerTest, ForeignKeyFails) {
    const PayloadSealer other = PayloadSealer::create(fresh_fernet_key()).value();
    EXPECT_FALSE(sealer.open(other.seal(bytes_of("secret"))));
}

TEST_F(SealerTest, BytesThatAreNotUtf8Fail) {
    std::string token = sealer.seal(bytes_of("x"));
    // One appended 0xFF byte makes the whole text invalid UTF-8, and it is reported with the fixed
    // UTF-8 message rather than a base64 error.
    const auto plain = sealer.open(token + "\xff");
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error().message(), "token is not UTF-8 text");
    // A lone lead byte 0xC3 in the middle of the token is also refused.
    token[10] = '\xc3';
    EXPECT_FALSE(sealer.open(token));
    EXPECT_EQ(sealer.open(std::string("abc\x80")).error().message(), "token is not UTF-8 text");
}

TEST_F(SealerTest, MalformedRawTokensFail) {
    // The raw bytes are re-encoded after each change, so only their content is wrong, never the
    // base64.
    const auto raw = base64url_decode(sealer.seal(bytes_of("x")), Padding::Required).value();
    std::vector<std::uint8_t> wrong_version = raw;
    wrong_version[0] = 0x81;
    EXPECT_FALSE(sealer.open(base64url_encode(wrong_version)));
    // The lengths sit at the edges of the Fernet fields: 1 is the version byte, 9 follows the
    // timestamp and 25 the IV. 56 and 57 are around the size with no ciphertext, and 72 is one
    // byte short of the 73 here.
    for (std::size_t length : {0, 1, 8, 9, 25, 56, 57, 72}) {
        const std::vector<std::uint8_t> shortened(raw.begin(), raw.begin() + length);
        EXPECT_FALSE(sealer.open(base64url_encode(shortened))) << length;
    }
    EXPECT_FALSE(sealer.open(std::string_view("")));
}

TEST(FernetVector, PublishedTokenOpens) {
    // From the published Fernet test vectors (sealed in 1985, so only a reader without an age
    // limit accepts it).
    const PayloadSealer sealer =
        PayloadSealer::create("cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=").value();
    const auto plaintext = sealer.open(
        "gAAAAAAdwJ6wAAECAwQFBgcICQoLDA0ODy021cpGVWKZ_eEwCGM4BLLF_"
        "5CV9dOPmrhuVUPgJobwOz7JcbmrR64jVmpU4"
        "IwqDA==");
    EXPECT_EQ(plaintext.value(), bytes_of("hello"));
}

TEST(SealerKey, MalformedKeysAreRefusedWithoutEchoingThem) {
    const std::string good = fresh_fernet_key();
    // Too short, too long, the standard-alphabet '+' and '/', and 44 characters of plain text.
    const std::vector<std::string> bad = {
        "",
        good.substr(0, 40) + "=",
        good.substr(0, 43) + "A=",
        std::string(good).replace(5, 1, "+"),
        std::string(good).replace(5, 1, "/"),
        "not a key at all, but with forty-four chars=",
    };
    for (const std::string& key : bad) {
        const auto sealer = PayloadSealer::create(key);
        ASSERT_FALSE(sealer) << key;
        if (!key.empty()) {
            // The error must not contain even the first eight characters of a refused key.
            EXPECT_EQ(sealer.error().message().find(key.substr(0, 8)), std::string::npos);
        }
    }
    EXPECT_TRUE(PayloadSealer::create(good));
    // 43 characters already hold the 32 key bytes, so the trailing = is optional.
    EXPECT_TRUE(PayloadSealer::create(good.substr(0, 43)));  // the "=" is optional here
}

TEST(SealerKey, MovedFromSealerNoLongerHoldsTheKey) {
    PayloadSealer original = PayloadSealer::create(fresh_fernet_key()).value();
    const std::string token = original.seal(bytes_of("x"));
    const PayloadSealer moved = std::move(original);
    EXPECT_TRUE(moved.open(token));
    // Its keys are zeros now, so the token's HMAC no longer matches.
    EXPECT_FALSE(original.open(token));  // NOLINT(bugprone-use-after-move)
}

// Against Python's implementation: live on Linux; on Windows with tokens Python recorded when the
// tests were built, since Python cannot open tokens there.
class PythonInteropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!corvalith::testing::python_fernet_available()) {
            GTEST_SKIP() << "/usr/bin/python3 lacks python3-cryptography";
        }
    }

    std::string key_text = corvalith::testing::python_fernet_key();
    PayloadSealer sealer = PayloadSealer::create(key_text).value();
};

TEST_F(PythonInteropTest, PythonOpensOurTokens) {
    // Where python_fernet_cannot_open gives a reason, the test is skipped with it.
    if (auto why = corvalith::testing::python_fernet_cannot_open()) GTEST_SKIP() << *why;
    // Sizes 0, 2 and 100 cover an empty plaintext, one block and several blocks.
    for (const std::string& text :
         {std::string(), std::string("\x08\x01"), std::string(100, 'z')}) {
        const auto opened = corvalith::testing::python_fernet_open(key_text, sealer.seal(text));
        ASSERT_TRUE(opened) << text.size();
        EXPECT_EQ(*opened, bytes_of(text));
    }
}

TEST_F(PythonInteropTest, WeOpenPythonTokens) {
    for (const std::string& text :
         {std::string(), std::string("\x08\x01"), std::string(100, 'z')}) {
        const std::string token = corvalith::testing::python_fernet_seal(key_text, bytes_of(text));
        EXPECT_EQ(sealer.open(token).value(), bytes_of(text)) << token;
    }
}

TEST_F(PythonInteropTest, PythonRefusesATokenOfAnotherKey) {
    if (auto why = corvalith::testing::python_fernet_cannot_open()) GTEST_SKIP() << *why;
    EXPECT_FALSE(
        corvalith::testing::python_fernet_open(fresh_fernet_key(), sealer.seal(bytes_of("x"))));
}

}  // namespace
}  // namespace corvalith::dm
