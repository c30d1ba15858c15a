#include "audio/engine.hpp"

#include <AL/alc.h>
#include <AL/alext.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace corvalith::audio {
namespace {

struct DeviceCloser {
    void operator()(ALCdevice* device) const { alcCloseDevice(device); }
};
struct ContextDestroyer {
    void operator()(ALCcontext* context) const {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
};

std::string text_or(const ALchar* text, const char* fallback) {
    return text != nullptr ? std::string(text) : std::string(fallback);
}

// AL_VERSION reads "1.1 ALSOFT 1.19.1": the part after "ALSOFT " is OpenAL Soft's own version.
std::string soft_version(const std::string& al_version) {
    const auto at = al_version.find("ALSOFT ");
    if (at == std::string::npos) return al_version;
    return al_version.substr(at + 7);
}

const char* hrtf_status_text(ALCint status) {
    switch (status) {
        case ALC_HRTF_DISABLED_SOFT:
            return "disabled";
        case ALC_HRTF_ENABLED_SOFT:
            return "enabled";
        case ALC_HRTF_DENIED_SOFT:
            return "denied by the configuration";
        case ALC_HRTF_REQUIRED_SOFT:
            return "required by the configuration";
        case ALC_HRTF_HEADPHONES_DETECTED_SOFT:
            return "headphones detected";
        case ALC_HRTF_UNSUPPORTED_FORMAT_SOFT:
            return "unsupported output format";
        default:
            return "unknown";
    }
}

}  // namespace

// Declared in this order so the context goes before its device.
struct Engine::Handles {
    std::unique_ptr<ALCdevice, DeviceCloser> device;
    std::unique_ptr<ALCcontext, ContextDestroyer> context;
};

Result<std::shared_ptr<Engine>> Engine::create() {
    auto handles = std::make_unique<Handles>();
    {
        const ShortPeriodConfig short_period;  // read by OpenAL Soft as it starts, here
        handles->device.reset(alcOpenDevice(nullptr));
    }
    if (!handles->device) return fail("OpenAL: cannot open the default audio device");
    ALCdevice* device = handles->device.get();
    const bool has_hrtf = alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE;
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    // OpenAL Soft's default of 256 sources is too few for a busy map where every step, beacon and
    // server sound lingers until it ends.
    std::vector<ALCint> attributes{ALC_MONO_SOURCES, 1024, ALC_STEREO_SOURCES, 64};
    if (frequency > 0)
        attributes.insert(attributes.end(), {ALC_REFRESH, wanted_refresh(frequency)});
    if (has_hrtf) attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_TRUE});
    attributes.push_back(0);
    handles->context.reset(alcCreateContext(device, attributes.data()));
    if (!handles->context) return fail("OpenAL: cannot create a context");
    if (alcMakeContextCurrent(handles->context.get()) != ALC_TRUE)
        return fail("OpenAL: cannot make the context current");
    std::shared_ptr<Engine> engine(new Engine(std::move(handles)));
    engine->describe();
    TRY(engine->set_listener({0, 0}));
    return engine;
}

Engine::Engine(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

Engine::~Engine() {
    // Lingering sources and their buffers belong to this context: delete them first.
    lingering_.clear();
}

void Engine::describe() {
    renderer_ = text_or(alGetString(AL_RENDERER), "OpenAL");
    version_ = soft_version(text_or(alGetString(AL_VERSION), "unknown"));
    ALCdevice* device = handles_->device.get();
    output_ = query_output_timing(device);
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF") != ALC_TRUE) {
        hrtf_status_ = "not supported";
        return;
    }
    ALCint enabled = ALC_FALSE;
    ALCint status = ALC_HRTF_DISABLED_SOFT;
    alcGetIntegerv(device, ALC_HRTF_SOFT, 1, &enabled);
    alcGetIntegerv(device, ALC_HRTF_STATUS_SOFT, 1, &status);
    hrtf_enabled_ = enabled == ALC_TRUE;
    hrtf_status_ = hrtf_status_text(status);
}

std::string Engine::description() const {
    std::string text = renderer_ + " version " + version_;
    if (hrtf_enabled_)
        text += ", HRTF on";
    else
        text += ", HRTF off (" + hrtf_status_ + ")";
    return text + fmt::format(", {} Hz, update period {} frames ({:.1f} ms)", output_.frequency,
                              output_.period_frames(), output_.period_ms());
}

Result<> Engine::set_listener(Cell at) {
    alGetError();
    // OpenAL's listener stays at the origin; the sources move instead (see placement.hpp).
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    TRY(al_check("cannot move the listener"));
    if (at == listener_) return ok();
    listener_ = at;
    for (const auto& [source, cell] : placed_) {
        const Offset offset = offset_from(listener_, cell);
        alSource3f(source, AL_POSITION, offset.x, offset.y, 0.0f);
    }
    return al_check("cannot move the sounds around the listener");
}

Result<> Engine::place(ALuint source, Cell at) {
    alGetError();
    const Offset offset = offset_from(listener_, at);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, offset.x, offset.y, 0.0f);
    TRY(al_check("cannot place a source"));
    placed_[source] = at;
    return ok();
}

void Engine::unplace(ALuint source) {
    placed_.erase(source);
}

std::optional<AlSource> Engine::acquire_source() {
    collect();
    if (lingering_.size() >= kVoiceLimit) return steal_oldest();
    if (auto made = AlSource::create()) return std::move(*made);
    // Out of sources (held sounds take them too): a lingering sound gives way, if there is one.
    if (!lingering_.empty()) return steal_oldest();
    return std::nullopt;
}

AlSource Engine::steal_oldest() {
    Lingering oldest = std::move(lingering_.front());
    lingering_.pop_front();
    const ALuint id = oldest.source.id();
    unplace(id);
    // Back to a fresh source's state: stopped at the start, no buffer, full gain. The buffer may go
    // (with `oldest`) once it is detached.
    alSourceStop(id);
    alSourceRewind(id);
    alSourcei(id, AL_BUFFER, 0);
    alSourcef(id, AL_GAIN, 1.0f);
    alGetError();
    ++stolen_;
    return std::move(oldest.source);
}

void Engine::linger(AlSource source, std::shared_ptr<AudioBuffer> buffer) {
    const ALint state = source.state();
    // A source that is not playing would never end by itself: it goes now.
    if (state != AL_PLAYING) {
        unplace(source.id());
        return;
    }
    lingering_.push_back({std::move(buffer), std::move(source)});
}

void Engine::collect() {
    std::erase_if(lingering_, [this](const Lingering& entry) {
        if (entry.source.state() == AL_PLAYING) return false;
        unplace(entry.source.id());  // before the id is freed for reuse
        return true;
    });
}

}  // namespace corvalith::audio
