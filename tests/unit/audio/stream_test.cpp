/*
 * Tests HTTP audio streams and the single StreamSound slot that start_stream fills or replaces.
 * StreamTest serves, from a local server, a 2 s MP3 both plainly and as an ICY radio response,
 * plus an HTML page and a 500 reply, and makes Settings with a fresh key. start_stream returns a
 * message, not an error, for anything the user caused: nullopt when the stream plays, "Canceled"
 * for an empty URL, and "Could not play the stream: ..." on failure, in which case the old stream
 * stays. The tests also check that the volume steps store their result in settings and that only
 * the event loop's own update queues audio.
 */
#include "audio/stream.hpp"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "audio/stream_voice.hpp"
#include "config/settings.hpp"
#include "sound_fixture.hpp"
#include "support/local_http_server.hpp"

namespace corvalith::audio {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class StreamTest : public SoundFixture {
  public:
    void SetUp() override {
        SoundFixture::SetUp();
        ASSERT_TRUE(testing::write_sine_mp3("stream.mp3", 2, 2.0));
        const auto mp3 = testing::read_bytes("stream.mp3");
        const std::string body(mp3.begin(), mp3.end());
        server_.respond("/tone.mp3", testing::LocalHttpServer::ok_response(body, "audio/mpeg"));
        // The radio route answers with an "ICY 200 OK" status line in place of an HTTP one,
        // followed by the same MP3 body.
        server_.respond("/radio",
                        "ICY 200 OK\r\nicy-name: corvalith test radio\r\n"
                        "content-type: audio/mpeg\r\n\r\n" +
                            body);
        std::string page = "<html><body>";
        for (int i = 0; i < 200; ++i) page += "<p>This page is not audio.</p>";
        server_.respond("/page.html", testing::LocalHttpServer::ok_response(page + "</body></html>",
                                                                            "text/html"));
        // A raw HTTP/1.0 500 with a five-byte body, for the server-error case.
        server_.respond("/broken",
                        "HTTP/1.0 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!");
        auto settings = config::Settings::create(testing::fresh_fernet_key(), std::nullopt);
        ASSERT_TRUE(settings);
        settings_.emplace(std::move(*settings));
    }

    // The stream slot is emptied before the fixture's own TearDown runs, so the stream ends while
    // everything the fixture set up is still in place.
    void TearDown() override {
        slot_.reset();
        SoundFixture::TearDown();
    }

    // The Result holds an error only when the call itself fails; a stream that cannot play comes
    // back as a message inside it.
    Result<std::optional<std::string>> start(const std::string& url) {
        return start_stream(*sounds_, slot_, *settings_, url);
    }

    testing::LocalHttpServer server_;
    std::optional<config::Settings> settings_;
    // Holds the one current stream; start_stream fills it on success and leaves it alone on
    // failure or cancel.
    std::optional<StreamSound> slot_;
};

// Success gives no message, exactly one new source and gain 1.0. Starting writes no stream_volume,
// and release gives the source back.
TEST_F(StreamTest, PlaysAnMp3ServedOverHttp) {
    const std::size_t before = Engine::live_sources();
    auto said = start(server_.url("/tone.mp3"));
    ASSERT_TRUE(said) << said.error().message();
    EXPECT_EQ(*said, std::nullopt);
    ASSERT_TRUE(slot_.has_value());
    EXPECT_EQ(Engine::live_sources(), before + 1);
    EXPECT_EQ(*slot_->gain(), 1.0);
    EXPECT_FALSE(settings_->contains("stream_volume"));  // starting stores nothing
    slot_->release();
    EXPECT_EQ(Engine::live_sources(), before);
}

TEST_F(StreamTest, PlaysAnIcyRadioResponse) {
    auto said = start(server_.url("/radio"));
    ASSERT_TRUE(said) << said.error().message();
    EXPECT_EQ(*said, std::nullopt);
    EXPECT_TRUE(slot_.has_value());
}

TEST_F(StreamTest, StoredVolumeIsApplied) {
    // A stored "0.5" is parsed and used as the new stream's gain.
    settings_->set("stream_volume", "0.5");
    auto said = start(server_.url("/tone.mp3"));
    ASSERT_TRUE(said && !*said);
    EXPECT_EQ(*slot_->gain(), 0.5);
}

// An unparsable stored volume leaves the gain at 1.0 and logs one warning quoting the value; the
// stored text itself is left unchanged.
TEST_F(StreamTest, UnreadableStoredVolumeKeepsTheDefaultWithAWarning) {
    settings_->set("stream_volume", "loud");
    auto said = start(server_.url("/tone.mp3"));
    ASSERT_TRUE(said && !*said);
    EXPECT_EQ(*slot_->gain(), 1.0);
    const auto records = log_->records();
    const auto warning = std::find_if(records.begin(), records.end(), [](const auto& record) {
        return record.level == spdlog::level::warn;
    });
    ASSERT_NE(warning, records.end());
    EXPECT_EQ(warning->logger, "corvalith::audio::sound");
    EXPECT_EQ(warning->text, "Ignoring the stored stream_volume \"loud\": not a number");
    EXPECT_EQ(settings_->get("stream_volume"), "loud");  // kept as it was
}

// The second start replaces the first, so only one source is above the baseline.
TEST_F(StreamTest, ANewStreamReplacesTheOldOne) {
    const std::size_t before = Engine::live_sources();
    ASSERT_TRUE(start(server_.url("/tone.mp3")));
    ASSERT_TRUE(start(server_.url("/radio")));
    EXPECT_EQ(Engine::live_sources(), before + 1);
}

// An empty URL is a cancel: the slot stays empty and no request ever reaches the server.
TEST_F(StreamTest, EmptyUrlIsCanceled) {
    auto said = start("");
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, "Canceled");
    EXPECT_FALSE(slot_.has_value());
    EXPECT_EQ(server_.requests(), 0);
}

// Each step down subtracts 0.1 in double and clamps at 0. The stored text is format_volume of the
// new gain, so the third step stores 0.7000000000000001. After ten steps the double is still a
// tiny positive value near 1.4e-16, so only the eleventh reaches 0.
TEST_F(StreamTest, ElevenStepsDownFromOneEndAtZero) {
    ASSERT_TRUE(start(server_.url("/tone.mp3")));
    double expected = 1.0;
    std::vector<std::string> stored;
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(stream_volume_down(*slot_, *settings_));
        expected = std::max(expected - 0.1, 0.0);
        EXPECT_EQ(*slot_->gain(), expected);
        stored.push_back(settings_->get("stream_volume").value_or("(none)"));
        EXPECT_EQ(stored.back(), config::format_volume(expected));
    }
    EXPECT_EQ(stored[0], "0.9");
    EXPECT_EQ(stored[1], "0.8");
    EXPECT_EQ(stored[2], "0.7000000000000001");
    EXPECT_EQ(stored[10], "0");
    // With the stored value removed, a step down at 0 leaves the gain at 0 and stores nothing, so
    // a step that changes nothing also writes nothing.
    settings_->remove("stream_volume");
    ASSERT_TRUE(stream_volume_down(*slot_, *settings_));  // at 0: nothing happens
    EXPECT_EQ(*slot_->gain(), 0.0);
    EXPECT_FALSE(settings_->contains("stream_volume"));
}

// From 0.95 a step up would pass 1 and is clamped, stored as "1"; a further step at 1 writes
// nothing.
TEST_F(StreamTest, UpFromNinetyFiveHundredthsStopsAtOne) {
    ASSERT_TRUE(start(server_.url("/tone.mp3")));
    ASSERT_TRUE(slot_->set_gain(0.95));
    ASSERT_TRUE(stream_volume_up(*slot_, *settings_));
    EXPECT_EQ(*slot_->gain(), 1.0);
    EXPECT_EQ(settings_->get("stream_volume"), "1");
    settings_->remove("stream_volume");
    ASSERT_TRUE(stream_volume_up(*slot_, *settings_));  // at 1: nothing happens
    EXPECT_EQ(*slot_->gain(), 1.0);
    EXPECT_FALSE(settings_->contains("stream_volume"));
}

TEST_F(StreamTest, UpFromZeroIsOneTenth) {
    ASSERT_TRUE(start(server_.url("/tone.mp3")));
    // From 0 one step up gives exactly the double 0.1, stored as "0.1".
    ASSERT_TRUE(slot_->set_gain(0.0));
    ASSERT_TRUE(stream_volume_up(*slot_, *settings_));
    EXPECT_EQ(settings_->get("stream_volume"), "0.1");
}

TEST_F(StreamTest, PausedStartCanBePlayedLater) {
    // A stream started with Paused::Yes can later be played, paused and played again, each call
    // succeeding.
    auto stream = sounds_->play_stream(server_.url("/tone.mp3"), Looping::No, Paused::Yes);
    ASSERT_TRUE(stream) << stream.error().message();
    EXPECT_TRUE(stream->play());
    EXPECT_TRUE(stream->pause());
    EXPECT_TRUE(stream->play());
}

// OpenAL Soft keeps one error state per context: a worker's AL call could fail the event loop's
// next check. So only the loop's own update queues audio; the worker just decodes ahead.
TEST_F(StreamTest, OnlyTheLoopsUpdateQueuesAudio) {
    // StreamVoice is started directly, bypassing the SoundManager, so its buffer count can be
    // watched.
    auto voice = StreamVoice::start(engine_, server_.url("/tone.mp3"), {});
    ASSERT_TRUE(voice) << voice.error().message();
    const std::size_t at_start = (*voice)->queued_buffers();
    // Starting queues at least one buffer on the calling thread.
    EXPECT_GE(at_start, 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the worker decodes ahead
    // After 300 ms the queue has not grown: the worker decoded ahead but did not queue anything
    // itself.
    EXPECT_EQ((*voice)->queued_buffers(), at_start);
    // service runs on the test's own thread and queues what the worker decoded.
    ASSERT_TRUE((*voice)->service());
    EXPECT_GT((*voice)->queued_buffers(), at_start);
}

// The manager's update services every live stream. After release the stream leaves the live set,
// and update still succeeds with none left.
TEST_F(StreamTest, TheSoundManagersUpdateFeedsLiveStreams) {
    ASSERT_TRUE(start(server_.url("/tone.mp3")));
    EXPECT_EQ(sounds_->live_streams(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(sounds_->update());
    slot_->release();
    EXPECT_EQ(sounds_->live_streams(), 0u);
    ASSERT_TRUE(sounds_->update());
}

// One way a stream can fail: url builds the address from the running server, and reason must
// appear in the message. The empty reason matches any message.
struct BadStream {
    const char* name;
    std::function<std::string(const testing::LocalHttpServer&)> url;
    const char* reason;
};

class FailingStream : public StreamTest, public ::testing::WithParamInterface<BadStream> {};

// A good stream plays first. The baseline is taken with it running, so a failed start must open no
// extra source, must report its failure as a message, and must keep the slot filled.
TEST_P(FailingStream, IsReportedAsAFailureAndTheOldStreamStays) {
    ASSERT_TRUE(start(server_.url("/tone.mp3")));
    const std::size_t before = Engine::live_sources();
    auto said = start(GetParam().url(server_));
    ASSERT_TRUE(said) << said.error().message();
    ASSERT_TRUE(said->has_value());
    EXPECT_THAT(**said, StartsWith("Could not play the stream: "));
    EXPECT_THAT(**said, HasSubstr(GetParam().reason));
    EXPECT_TRUE(slot_.has_value());
    EXPECT_EQ(Engine::live_sources(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Http, FailingStream,
    ::testing::Values(
        BadStream{"ClosedPort",
                  [](const testing::LocalHttpServer&) {
                      // The port is closed, so connecting fails; the reason "onnect" matches the
                      // message whether it writes "Connect" or "connect".
                      return "http://127.0.0.1:" + std::to_string(testing::closed_local_port()) +
                             "/x.mp3";
                  },
                  "onnect"},
        BadStream{"NotFound",
                  [](const testing::LocalHttpServer& s) { return s.url("/missing.mp3"); },
                  "the server answered 404"},
        BadStream{"ServerError", [](const testing::LocalHttpServer& s) { return s.url("/broken"); },
                  "the server answered 500"},
        BadStream{"NotAudio", [](const testing::LocalHttpServer& s) { return s.url("/page.html"); },
                  ""},
        BadStream{"NotAUrl",
                  [](const testing::LocalHttpServer&) { return std::string("no such thing"); },
                  ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace corvalith::audio
