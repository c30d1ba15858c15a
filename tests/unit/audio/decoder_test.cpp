#include "audio/decoder.hpp"

#include <gtest/gtest.h>

#include "audio/pcm.hpp"
#include "support/audio_samples.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::audio {
namespace {

TEST(DecodeAudio, ReadsWavWithItsFormat) {
    const auto wav = testing::sine_wav(2, 22050, 0.5);
    auto pcm = decode_audio(wav);
    ASSERT_TRUE(pcm) << pcm.error().message();
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sample_rate, 22050);
    EXPECT_EQ(pcm->frames(), 11025u);
}

TEST(DecodeAudio, ReadsMp3FromMemory) {
    testing::TempDir dir;
    ASSERT_TRUE(testing::write_sine_mp3(dir.path() / "a.mp3", 1, 1.0));
    auto pcm = decode_audio(testing::read_bytes(dir.path() / "a.mp3"));
    ASSERT_TRUE(pcm) << pcm.error().message();
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->sample_rate, 44100);
    EXPECT_NEAR(static_cast<double>(pcm->frames()), 44100.0, 2000.0);  // encoder padding aside
}

// The empty case once handed memcpy a null pointer (caught by the sanitizer build).
TEST(DecodeAudio, RefusesWhatIsNotAudio) {
    const std::string text = "ID3 but not really an audio file at all";
    for (const auto& bytes :
         {std::vector<std::uint8_t>(), std::vector<std::uint8_t>(text.begin(), text.end())}) {
        EXPECT_FALSE(decode_audio(bytes));
    }
}

// An 81 KB file claiming 8 channels and 2^31 - 1 frames once had 34 GB reserved for it.
TEST(DecodeAudio, AHeaderClaimingMoreThanTheCapIsRefusedUnread) {
    auto forged = testing::flac(8, 48000, 48000, testing::Content::Tone);
    testing::claim_flac_frames(forged, (std::uint64_t{1} << 31) - 1);
    const auto pcm = decode_audio(forged);
    ASSERT_FALSE(pcm);
    EXPECT_EQ(pcm.error().message(), "claims more than 57600000 samples, the limit for one sound");
}

// A header claiming more frames than the file holds, within the cap, costs only what it holds.
TEST(DecodeAudio, MemoryFollowsTheFramesThatArriveNotTheHeader) {
    auto forged = testing::flac(1, 48000, 48000, testing::Content::Tone);
    testing::claim_flac_frames(forged, 20'000'000);
    const auto pcm = decode_audio(forged);
    ASSERT_TRUE(pcm) << pcm.error().message();
    EXPECT_EQ(pcm->frames(), 48000u);
    EXPECT_LT(pcm->samples.capacity(), 200'000u);
}

// Minutes of silence pack into a few hundred kilobytes. With its length in the header the bomb is
// refused before decoding; without one, decoding stops at the cap.
TEST(DecodeAudio, ADecompressionBombIsRefusedAtTheCap) {
    const std::size_t eleven_minutes = 11 * 60 * 48000;
    auto bomb = testing::flac(2, 48000, eleven_minutes, testing::Content::Silence);
    EXPECT_LT(bomb.size(), 1'000'000u);
    EXPECT_EQ(decode_audio(bomb).error().message(),
              "claims more than 57600000 samples, the limit for one sound");
    testing::claim_flac_frames(bomb, 0);
    EXPECT_EQ(decode_audio(bomb).error().message(),
              "decodes to more than 57600000 samples, the limit for one sound");
}

TEST(DecodeAudio, TheCapCountsTheSamplesOfAllChannels) {
    auto tone = testing::flac(2, 8000, 1000, testing::Content::Tone);
    EXPECT_TRUE(decode_audio(tone, 2000));
    EXPECT_FALSE(decode_audio(tone, 1999));
    testing::claim_flac_frames(tone, 0);
    EXPECT_EQ(decode_audio(tone, 2000)->frames(), 1000u);
    EXPECT_EQ(decode_audio(tone, 1999).error().message(),
              "decodes to more than 1999 samples, the limit for one sound");
}

TEST(DownmixToMono, AveragesTheChannelsOfEachFrame) {
    const Pcm stereo{2, 8000, {100, 300, -200, 200, 32767, 32767, -32768, -32768}};
    const Pcm mono = downmix_to_mono(stereo);
    EXPECT_EQ(mono.channels, 1);
    EXPECT_EQ(mono.sample_rate, 8000);
    EXPECT_EQ(mono.samples, (std::vector<std::int16_t>{200, 0, 32767, -32768}));
}

}  // namespace
}  // namespace corvalith::audio
