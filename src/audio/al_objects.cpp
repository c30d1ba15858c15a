/*
 * Implements the OpenAL handles. Each create clears the pending error, generates one object and
 * turns any new error into a failure through al_check. Move assignment and destruction release the
 * held object. A process-wide atomic count of sources rises on create and falls in reset.
 */
#include "audio/al_objects.hpp"

#include <atomic>
#include <string>

namespace corvalith::audio {
namespace {

// Changed only when an object is actually generated or deleted, so empty and moved-from handles
// (id 0) never touch it.
std::atomic<std::size_t> live_sources{0};

const char* al_error_name(ALenum error) {
    switch (error) {
        case AL_INVALID_NAME:
            return "invalid name";
        case AL_INVALID_ENUM:
            return "invalid enum";
        case AL_INVALID_VALUE:
            return "invalid value";
        case AL_INVALID_OPERATION:
            return "invalid operation";
        case AL_OUT_OF_MEMORY:
            return "out of memory";
        default:
            return "unknown error";
    }
}

ALenum format_of(int channels) {
    // Any count other than 1 maps to stereo; fill rejects other counts before calling this.
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

}  // namespace

Result<> al_check(const char* what) {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return ok();
    return fail(std::string("OpenAL: ") + what + ": " + al_error_name(error));
}

Result<AlBuffer> AlBuffer::create() {
    // Clears an error left by an earlier call, so al_check reports only alGenBuffers.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    TRY(al_check("cannot create a buffer"));
    return AlBuffer(id);
}

Result<AlBuffer> AlBuffer::from_pcm(const Pcm& pcm) {
    TRY_ASSIGN(AlBuffer buffer, create());
    TRY(buffer.fill(pcm));
    return buffer;
}

Result<> AlBuffer::fill(const Pcm& pcm) {
    if (pcm.channels != 1 && pcm.channels != 2) return fail("OpenAL: only mono and stereo buffers");
    alGetError();
    // The size is in bytes: 44100 stereo frames are 88200 samples, 176400 bytes.
    alBufferData(id_, format_of(pcm.channels), pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.sample_rate);
    return al_check("cannot fill a buffer");
}

AlBuffer& AlBuffer::operator=(AlBuffer&& other) noexcept {
    if (this != &other) {
        // The temporary takes the old buffer and deletes it when the block ends, after id_ has
        // taken other's buffer.
        AlBuffer gone(std::move(*this));
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

AlBuffer::~AlBuffer() {
    if (id_ != 0) alDeleteBuffers(1, &id_);
}

Result<AlSource> AlSource::create() {
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    TRY(al_check("cannot create a source"));
    live_sources.fetch_add(1);
    return AlSource(id);
}

AlSource& AlSource::operator=(AlSource&& other) noexcept {
    if (this != &other) {
        reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

AlSource::~AlSource() {
    reset();
}

ALint AlSource::state() const {
    // An empty handle reads as stopped.
    ALint state = AL_STOPPED;
    if (id_ != 0) alGetSourcei(id_, AL_SOURCE_STATE, &state);
    return state;
}

void AlSource::reset() {
    if (id_ == 0) return;
    alSourceStop(id_);
    // OpenAL will not delete a buffer still attached to a source, so detaching here lets the
    // buffer's owner delete it later.
    alSourcei(id_, AL_BUFFER, 0);
    alDeleteSources(1, &id_);
    id_ = 0;
    live_sources.fetch_sub(1);
}

std::size_t AlSource::live_count() {
    return live_sources.load();
}

}  // namespace corvalith::audio
