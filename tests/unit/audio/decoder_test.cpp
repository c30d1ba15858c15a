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

TEST(DecodeAudio, RefusesWhatIsNotAudio) {
    const std::string text = "ID3 but not really an audio file at all";
    for (const auto& bytes :
         {std::vector<std::uint8_t>(), std::vector<std::uint8_t>(text.begin(), text.end())}) {
        EXPECT_FALSE(decode_audio(bytes));
    }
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
