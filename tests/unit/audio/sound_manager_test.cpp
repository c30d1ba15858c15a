/*
 * Exercises SoundManager and Engine end to end: start-up with an unusable key, the cache of
 * decoded files, the voice limit and voice stealing, running out of sources, what release does to
 * looping and non-looping sounds, playback control, tracing, and files that cannot be loaded. Each
 * SoundFixture test first writes a sealed tone under a path with seal_tone or seal. It then plays
 * that path through sounds_ and checks the counters: Engine::live_sources, engine_->lingering and
 * engine_->stolen, warnings and the log_ records. A failed load never returns an error; the play
 * yields a silent sound instead, so most checks look at silent() rather than at the result.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "audio/sound.hpp"
#include "sound_fixture.hpp"
#include "support/odd_files.hpp"

namespace corvalith::audio {
namespace {

using ::testing::HasSubstr;

// Each of the three unusable keys, the empty one included, must make SoundManager::create fail,
// and always with one fixed message.
TEST(SoundManagerCreate, UnusableKeyIsTheStartUpError) {
    auto engine = Engine::create();
    ASSERT_TRUE(engine) << engine.error().message();
    for (const char* key : {"", "not a key", "c2hvcnQ="}) {
        auto sounds = SoundManager::create(*engine, key);
        ASSERT_FALSE(sounds);
        // Exact equality means the message carries nothing taken from the key it was given.
        EXPECT_EQ(sounds.error().message(), "Cannot initialize BUFFERS manager.");
    }
}

// The description must begin with the same version text that version() returns, so the two can
// never disagree.
TEST(EngineDescription, NamesOpenAlSoftItsVersionAndHrtf) {
    auto engine = Engine::create();
    ASSERT_TRUE(engine) << engine.error().message();
    const std::string text = (*engine)->description();
    EXPECT_THAT(text, ::testing::StartsWith("OpenAL Soft version " + (*engine)->version()));
    EXPECT_THAT(text, HasSubstr("HRTF"));
    // MatchesRegex must match the whole string, so the version is three dot-separated runs of
    // digits with nothing before or after.
    EXPECT_THAT((*engine)->version(), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
}

using SoundManagerTest = SoundFixture;

// Two plain plays and one positional play of the same path share one cache entry: files_read stays
// at 1, so play_at uses the same cache as play.
TEST_F(SoundManagerTest, SamePathTwiceReadsTheFileOnce) {
    seal_tone("sounds/player/jump.mp3");
    auto first = sounds_->play("sounds/player/jump.mp3", Looping::No);
    auto second = sounds_->play("sounds/player/jump.mp3", Looping::No);
    auto placed = sounds_->play_at("sounds/player/jump.mp3", 3, -2, Looping::No);
    ASSERT_TRUE(first && second && placed);
    EXPECT_FALSE(first->silent());
    EXPECT_FALSE(second->silent());
    EXPECT_FALSE(placed->silent());
    EXPECT_EQ(sounds_->files_read(), 1u);
}

// The cache is keyed on the path text exactly as given, with no normalising: the doubled slash
// counts as a second read, so files_read is 2.
TEST_F(SoundManagerTest, AnotherSpellingOfThePathIsAnotherEntry) {
    seal_tone("sounds/player/jump.mp3");
    ASSERT_TRUE(sounds_->play("sounds/player/jump.mp3", Looping::No));
    ASSERT_TRUE(sounds_->play("sounds//player/jump.mp3", Looping::No));
    EXPECT_EQ(sounds_->files_read(), 2u);
}

// A thousand 0.02 s sounds, alternating plain and positional, are each dropped as soon as they are
// played. Once nothing lingers, the source count must be back at its baseline, so every ended
// sound gave its source back.
TEST_F(SoundManagerTest, AThousandEndedFireAndForgetSoundsLeaveNoSource) {
    seal_tone("sounds/steps/grass/step1.mp3", 0.02);
    seal_tone("sounds/player/beacon.mp3", 0.02, 2);
    // live_sources is read as an Engine-wide static count, so the test compares it with a baseline
    // taken first and never with zero.
    const std::size_t before = Engine::live_sources();
    for (int i = 0; i < 1000; ++i) {
        auto played =
            i % 2 == 0 ? sounds_->play("sounds/steps/grass/step1.mp3", Looping::No)
                       : sounds_->play_at("sounds/player/beacon.mp3", i % 7, -i % 5, Looping::No);
        ASSERT_TRUE(played) << played.error().message();
        ASSERT_FALSE(played->silent());
    }  // each released at once, as the game does
    // wait_until reports whether its condition came true in time; a sound that never frees its
    // source would keep lingering above 0.
    EXPECT_TRUE(wait_until([&] { return engine_->lingering() == 0; }));
    EXPECT_EQ(Engine::live_sources(), before);
}

// A flood of two-second sounds, far faster than they end: no play fails or is silent, the oldest
// voices give way so that no more than the limit play at once, and a held loop plays throughout.
TEST_F(SoundManagerTest, AFloodOfSoundsStealsTheOldestVoicesAndSparesHeldOnes) {
    // Each chat tone lasts 2 s, far longer than the loop below takes, so nearly every released
    // play is still lingering when the next one starts.
    seal_tone("sounds/notifications/chat.mp3", 2.0);
    seal_tone("sounds/ambience/wind.mp3", 0.5);
    // The wind loop starts before the baseline is taken, so its source is part of before and is
    // never a candidate in the count below.
    auto wind = sounds_->play_at("sounds/ambience/wind.mp3", 3, 0, Looping::Yes);
    ASSERT_TRUE(wind);
    ASSERT_FALSE(wind->silent());
    const std::size_t before = Engine::live_sources();
    std::size_t most_sources = 0;
    for (int i = 0; i < 10'000; ++i) {
        auto played =
            i % 2 == 0 ? sounds_->play("sounds/notifications/chat.mp3", Looping::No)
                       : sounds_->play_at("sounds/notifications/chat.mp3", i % 9, 0, Looping::No);
        ASSERT_TRUE(played) << i << ": " << played.error().message();
        ASSERT_FALSE(played->silent()) << i;
        // Peak is tracked after each play, while played is still held, so the sound in hand is
        // counted.
        most_sources = std::max(most_sources, Engine::live_sources());
    }
    // The peak is exactly the limit above the baseline: the flood never goes past kVoiceLimit
    // voices, and it does reach it.
    EXPECT_EQ(most_sources, before + Engine::kVoiceLimit) << "the sound in hand is one of them";
    // After the loop every one of the limit's voices is a released sound still playing out.
    EXPECT_EQ(engine_->lingering(), Engine::kVoiceLimit);
    // A nonzero steal count shows that room was made by stopping older voices, since not one play
    // came back silent.
    EXPECT_GT(engine_->stolen(), 0u);
    // Stealing a voice is silent housekeeping and must log no warning.
    EXPECT_EQ(warnings(), 0u);
    // value() takes the wind loop's position now; if the loop had been stolen it would stop
    // advancing.
    const double at = wind->playback_position().value();
    // value_or(at) treats a missing position as no movement, so only a position that really
    // advances passes.
    EXPECT_TRUE(wait_until([&] { return wind->playback_position().value_or(at) != at; }))
        << "the loop was stopped";
}

// Sounds held by the program take every source the context has: a new sound is silent, with one
// warning a second at most, and never an error; a source freed later is used again, and with none
// free a lingering sound gives way.
TEST_F(SoundManagerTest, WithNoSourceLeftASoundIsSilentAndWarnedOnceASecond) {
    seal_tone("sounds/ambience/wind.mp3", 0.5);
    std::vector<Sound> held;
    // Paused looping sounds are held until one play comes back silent; the count reached is
    // however many sources the context still had free.
    for (int i = 0; i < 4'000; ++i) {
        auto sound = sounds_->play("sounds/ambience/wind.mp3", Looping::Yes);
        ASSERT_TRUE(sound) << sound.error().message();
        // The first silent play marks that no source is left, and the loop stops there.
        if (sound->silent()) break;
        ASSERT_TRUE(sound->pause());  // not mixed while they wait
        held.push_back(std::move(*sound));
    }
    // Had 4,000 plays all sounded, the test could not have reached the out-of-sources case at all.
    ASSERT_LT(held.size(), 4'000u) << "the context has a limited number of sources";
    // Exactly one warning so far: only the play that found no source was reported, and it names
    // the path.
    EXPECT_EQ(warnings(), 1u);
    EXPECT_THAT(log_->records().back().text,
                HasSubstr("No audio source is free: sounds/ambience/wind.mp3 stays silent"));
    // A hundred more plays in the same second are silent and never an error, and they add no
    // further warning line.
    for (int i = 0; i < 100; ++i) {
        auto sound = sounds_->play_at("sounds/ambience/wind.mp3", 1, 1, Looping::No);
        ASSERT_TRUE(sound) << sound.error().message();
        EXPECT_TRUE(sound->silent());
    }
    EXPECT_EQ(warnings(), 1u) << "one line a second at most";

    // Dropping a held looping sound frees its source at once, since released loops do not linger.
    held.pop_back();
    {
        // This sound is not looping, so when the block ends it lingers on the source it just took.
        auto sound = sounds_->play("sounds/ambience/wind.mp3", Looping::No);
        ASSERT_TRUE(sound);
        EXPECT_FALSE(sound->silent()) << "the freed source";
    }  // lingers
    ASSERT_EQ(engine_->lingering(), 1u);
    const std::size_t stolen = engine_->stolen();
    // With no source free, the only lingering sound is stopped and its source reused; stolen rises
    // by exactly one.
    auto sound = sounds_->play("sounds/ambience/wind.mp3", Looping::No);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->silent()) << "the lingering sound's source";
    EXPECT_EQ(engine_->stolen(), stolen + 1);
}

// A released non-looping sound keeps its source until it ends. Right after release it is lingering
// with one source above the baseline, and the count falls back once the 0.3 s tone has finished.
TEST_F(SoundManagerTest, ReleasedNonLoopingSoundPlaysToItsEnd) {
    seal_tone("sounds/notifications/chat.mp3", 0.3);
    const std::size_t before = Engine::live_sources();
    {
        auto sound = sounds_->play("sounds/notifications/chat.mp3", Looping::No);
        ASSERT_TRUE(sound);
    }
    EXPECT_EQ(engine_->lingering(), 1u);
    EXPECT_EQ(Engine::live_sources(), before + 1);
    EXPECT_TRUE(wait_until([&] { return Engine::live_sources() == before; }));
}

// For both plain and positional plays, release on a looping sound frees the source at once and
// nothing lingers. Each round checks the same baseline, so a source leaked in the first round
// would fail the second.
TEST_F(SoundManagerTest, ReleasedLoopingSoundIsSilentAtOnce) {
    seal_tone("sounds/music/main_menu.mp3", 0.5, 2);
    const std::size_t before = Engine::live_sources();
    for (bool positional : {false, true}) {
        auto sound = positional ? sounds_->play_at("sounds/music/main_menu.mp3", 1, 1, Looping::Yes)
                                : sounds_->play("sounds/music/main_menu.mp3", Looping::Yes);
        ASSERT_TRUE(sound);
        EXPECT_EQ(Engine::live_sources(), before + 1);
        sound->release();
        EXPECT_TRUE(sound->silent());
        EXPECT_EQ(Engine::live_sources(), before) << "positional " << positional;
        EXPECT_EQ(engine_->lingering(), 0u);
    }
}

// Gain starts at 1.0; three subtractions of 0.1 in double give 0.9, 0.8 and then
// 0.7000000000000001, which gain() must return exactly as it was set.
TEST_F(SoundManagerTest, GainPauseAndRewindOfAPlayingSound) {
    seal_tone("sounds/music/main_menu.mp3", 0.5, 2);
    auto music = sounds_->play("sounds/music/main_menu.mp3", Looping::Yes);
    ASSERT_TRUE(music);
    EXPECT_EQ(*music->gain(), 1.0);
    double gain = 1.0;
    for (int i = 0; i < 3; ++i) {
        gain -= 0.1;
        ASSERT_TRUE(music->set_gain(gain));
    }
    EXPECT_EQ(*music->gain(), 0.7000000000000001);  // the double as set, not OpenAL's float
    // Pause, rewind to 0 and play must each succeed on a playing loop.
    EXPECT_TRUE(music->pause());
    EXPECT_TRUE(music->set_playback_position(0));
    EXPECT_TRUE(music->play());
}

// Seconds into `sound`, once it has played at least `seconds` (real time on the null device).
double played_past(SoundFixture& f, const Sound& sound, double seconds) {
    // Polls until the position reaches seconds and returns the last position seen, which can be
    // past seconds. A missing position counts as 0, and on timeout the EXPECT fails and the last
    // value read is returned.
    double position = 0;
    EXPECT_TRUE(f.wait_until([&] {
        position = sound.playback_position().value_or(0);
        return position >= seconds;
    }));
    return position;
}

// Five plays on each already-playing loop must leave its position at or after where it was, never
// rewound to 0.
TEST_F(SoundManagerTest, PlayingAPlayingLoopLeavesItWhereItIs) {
    // The game plays every ambience on every tick: that must not restart it.
    seal_tone("sounds/ambience/wind.mp3", 2.0, 2);
    auto plain = sounds_->play("sounds/ambience/wind.mp3", Looping::Yes);
    auto placed = sounds_->play_at("sounds/ambience/wind.mp3", 4, -1, Looping::Yes);
    ASSERT_TRUE(plain && placed);
    // The casts give the initializer list a single element type, so one loop can cover both the
    // plain and the positional sound.
    for (Sound* sound : {static_cast<Sound*>(&*plain), static_cast<Sound*>(&*placed)}) {
        const double before = played_past(*this, *sound, 0.2);
        for (int tick = 0; tick < 5; ++tick) ASSERT_TRUE(sound->play());
        EXPECT_GE(*sound->playback_position(), before);
    }
}

// A pause holds the position through 100 ms of sleep, and play resumes from that point: less than
// 0.1 s on, not from the start.
TEST_F(SoundManagerTest, APausedSoundResumesWhereItWas) {
    seal_tone("sounds/music/main_menu.mp3", 2.0, 2);
    auto music = sounds_->play("sounds/music/main_menu.mp3", Looping::Yes);
    ASSERT_TRUE(music);
    played_past(*this, *music, 0.2);
    ASSERT_TRUE(music->pause());
    const double paused_at = *music->playback_position();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(*music->playback_position(), paused_at);  // a pause holds
    ASSERT_TRUE(music->play());
    EXPECT_GE(*music->playback_position(), paused_at);
    EXPECT_LT(*music->playback_position(), paused_at + 0.1);
}

// Rewinding a paused sound to 0 takes effect on the next play, so the position afterwards is below
// 0.1 s.
TEST_F(SoundManagerTest, ARewoundPausedSoundStartsOverOnPlay) {
    seal_tone("sounds/music/main_menu.mp3", 2.0, 2);
    auto music = sounds_->play("sounds/music/main_menu.mp3", Looping::Yes);
    ASSERT_TRUE(music);
    played_past(*this, *music, 0.2);
    ASSERT_TRUE(music->pause());
    ASSERT_TRUE(music->set_playback_position(0));
    ASSERT_TRUE(music->play());
    EXPECT_LT(*music->playback_position(), 0.1);
}

// Each play emits one trace event with its path and looping flag. Only positional plays carry x
// and y, and a play of a path that was never sealed is still traced even though it is silent.
TEST_F(SoundManagerTest, PlaysAreTracedWithPathLoopingAndPlace) {
    seal_tone("sounds/player/jump.mp3");
    ASSERT_TRUE(sounds_->play("sounds/player/jump.mp3", Looping::No));
    ASSERT_TRUE(
        sounds_->play_at("sounds/player/beacon.mp3", 3, -2, Looping::Yes));  // missing: silent
    const auto events = trace_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "sound");
    EXPECT_EQ(events[0]["path"], "sounds/player/jump.mp3");
    EXPECT_EQ(events[0]["looping"], false);
    EXPECT_FALSE(events[0].contains("x"));
    EXPECT_EQ(events[1]["path"], "sounds/player/beacon.mp3");
    EXPECT_EQ(events[1]["looping"], true);
    EXPECT_EQ(events[1]["x"], 3);
    EXPECT_EQ(events[1]["y"], -2);
}

// One way of making a sound file unloadable: name becomes the test's suffix, make builds the bad
// file at the path through the fixture, and reason is the text the single warning must contain.
struct BadFile {
    const char* name;
    std::function<void(SoundFixture&, const std::string&)> make;
    const char* reason;
};

class UnloadableSound : public SoundFixture, public ::testing::WithParamInterface<BadFile> {};

// Three rounds each play the bad file plainly and positionally. Every play succeeds but is silent,
// and control calls on a silent sound still succeed. No source is opened, and the failure is
// warned once in the sound logger, naming the path and the reason.
TEST_P(UnloadableSound, GivesOneWarningAndSilence) {
    const std::string path = "sounds/steps/lava/step1.mp3";
    // make runs before any play; for the Missing case it makes nothing, so the path simply does
    // not exist.
    GetParam().make(*this, path);
    const std::size_t before = Engine::live_sources();
    for (int i = 0; i < 3; ++i) {
        auto plain = sounds_->play(path, Looping::No);
        auto placed = sounds_->play_at(path, 1, 2, Looping::Yes);
        ASSERT_TRUE(plain && placed);
        EXPECT_TRUE(plain->silent());
        EXPECT_TRUE(placed->silent());
        EXPECT_TRUE(plain->set_gain(0.5));
        EXPECT_TRUE(placed->pause());
    }
    EXPECT_EQ(Engine::live_sources(), before);
    const auto records = log_->records();
    std::size_t warned = 0;
    for (const auto& record : records) {
        if (record.level != spdlog::level::warn) continue;
        ++warned;
        EXPECT_EQ(record.logger, "corvalith::audio::sound");
        EXPECT_THAT(record.text, HasSubstr(path));
        EXPECT_THAT(record.text, HasSubstr(GetParam().reason));
    }
    EXPECT_EQ(warned, 1u);
    // Six plays in three rounds give six events, whether or not they sound.
    EXPECT_EQ(trace_events().size(), 6u);  // silent plays are traced too
}

INSTANTIATE_TEST_SUITE_P(
    Bank, UnloadableSound,
    ::testing::Values(
        BadFile{"Missing", [](SoundFixture&, const std::string&) {}, "no such file"},
        BadFile{"Folder",
                [](SoundFixture&, const std::string& path) { testing::make_folder(path); },
                "a folder, not a file"},
        BadFile{"Fifo", [](SoundFixture&, const std::string& path) { testing::make_fifo(path); },
                "not a regular file"},
        BadFile{"ForgedHeader",
                [](SoundFixture& f, const std::string& path) {
                    auto forged = testing::flac(8, 48000, 4800, testing::Content::Tone);
                    // The header is rewritten to claim 2^31 - 1 frames, which is 2,147,483,647 and
                    // far above the limit named in the reason, while the real content stays short.
                    testing::claim_flac_frames(forged, (std::uint64_t{1} << 31) - 1);
                    f.seal(path, forged);
                },
                "claims more than 57600000 samples"},
        BadFile{"ForeignKey",
                [](SoundFixture& f, const std::string& path) {
                    // A valid WAV is sealed with a freshly made key instead of the bank's key, so
                    // it cannot be opened.
                    f.seal(path, testing::sine_wav(1, 44100, 0.05), testing::fresh_fernet_key());
                },
                "not sealed with the sound-bank key"},
        BadFile{"NotAudio",
                [](SoundFixture& f, const std::string& path) {
                    const std::string text = "this is a text file, not a sound";
                    // Text sealed with the right key opens correctly but does not decode as audio.
                    f.seal(path, std::vector<std::uint8_t>(text.begin(), text.end()));
                },
                "not a readable audio file"},
        BadFile{"NotAToken",
                [](SoundFixture&, const std::string& path) {
                    const auto wav = testing::sine_wav(1, 44100, 0.05);
                    // The WAV is written raw, never sealed, and is refused with the same reason as
                    // a file sealed with a foreign key.
                    testing::write_bytes(path, wav.data(), wav.size());
                },
                "not sealed with the sound-bank key"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A failed load is not cached: once the file exists, the next play of the same path loads it and
// sounds, and only the first miss was warned.
TEST_F(SoundManagerTest, AFileThatAppearsLaterStillPlays) {
    auto before = sounds_->play("sounds/walls/wall_metal.mp3", Looping::No);
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->silent());
    seal_tone("sounds/walls/wall_metal.mp3");
    auto after = sounds_->play("sounds/walls/wall_metal.mp3", Looping::No);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->silent());
    EXPECT_EQ(warnings(), 1u);
}

TEST_F(SoundManagerTest, DecodesSealedMp3) {
    // A real MP3 from the helper, sealed with the bank key, must decode without a warning.
    ASSERT_TRUE(testing::write_sine_mp3("tone.mp3", 2, 0.3));
    seal("sounds/menus/main/move.mp3", testing::read_bytes("tone.mp3"));
    auto sound = sounds_->play("sounds/menus/main/move.mp3", Looping::No);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->silent());
    EXPECT_EQ(warnings(), 0u);
}

}  // namespace
}  // namespace corvalith::audio
