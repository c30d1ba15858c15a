/*
 * Wraps one libmpg123 handle opened in feed mode: bytes go in through feed, and decode pulls out
 * whatever PCM the fed bytes allow. It records the stream's channels and rate whenever the decoder
 * announces a format. The handle accepts only signed 16-bit output, so every sample appended is an
 * int16_t.
 */
#include "audio/mp3_feed.hpp"

#include <mpg123.h>

#include <mutex>
#include <string>

namespace corvalith::audio {
namespace {

void init_mpg123_once() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

std::string describe(mpg123_handle* handle) {
    return mpg123_strerror(handle);
}

// Only signed 16-bit output, at any rate, mono or stereo: what the engine's buffers take.
void accept_only_16_bit(mpg123_handle* handle) {
    // Clears every output format the handle would accept, so the loop below leaves signed 16-bit
    // at each rate the library supports as the only choice.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

}  // namespace

void Mp3Feed::Closer::operator()(mpg123_handle_struct* handle) const {
    mpg123_delete(handle);
}

Mp3Feed::~Mp3Feed() = default;

Result<Mp3Feed> Mp3Feed::create() {
    init_mpg123_once();
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle_struct, Closer> handle(mpg123_new(nullptr, &error));
    if (!handle)
        return fail(std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(error));
    // ADD_FLAGS keeps the defaults (gapless decoding among them); MPG123_FLAGS would replace them.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    accept_only_16_bit(handle.get());
    if (mpg123_open_feed(handle.get()) != MPG123_OK)
        return fail("cannot start the MP3 decoder: " + describe(handle.get()));
    return Mp3Feed(std::move(handle));
}

Result<> Mp3Feed::feed(std::span<const std::uint8_t> bytes) {
    if (mpg123_feed(handle_.get(), bytes.data(), bytes.size()) != MPG123_OK)
        return fail("the MP3 decoder refused data: " + describe(handle_.get()));
    return ok();
}

Result<Mp3Feed::Output> Mp3Feed::decode(std::vector<std::int16_t>& out, std::size_t max_samples) {
    const std::size_t before = out.size();
    // Grows out by the full request first so mpg123_read can write into it, then shrinks it to
    // what was decoded: with 100 samples held, a request of 4096 and 2304 bytes read, out ends
    // with 1252 samples.
    out.resize(before + max_samples);
    std::size_t done = 0;
    const int status =
        mpg123_read(handle_.get(), out.data() + before, max_samples * sizeof(std::int16_t), &done);
    out.resize(before + done / sizeof(std::int16_t));
    Output result{false, false, done / sizeof(std::int16_t)};
    switch (status) {
        case MPG123_OK:
            return result;
        case MPG123_NEED_MORE:
            result.need_more = true;
            return result;
        case MPG123_NEW_FORMAT: {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle_.get(), &rate, &channels, &encoding);
            rate_ = static_cast<int>(rate);
            channels_ = channels;
            result.new_format = true;
            return result;
        }
        // The end of a stream is reported as need_more, the same as running out of fed bytes.
        case MPG123_DONE:
            result.need_more = true;
            return result;
        // Any other status fails the whole decode, with the handle's error text.
        default:
            return fail("not MP3 audio: " + describe(handle_.get()));
    }
}

}  // namespace corvalith::audio
