#include "audio/engine.hpp"

#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstring>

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
    handles->device.reset(alcOpenDevice(nullptr));
    if (!handles->device) return fail("OpenAL: cannot open the default audio device");
    const bool has_hrtf = alcIsExtensionPresent(handles->device.get(), "ALC_SOFT_HRTF") == ALC_TRUE;
    // OpenAL Soft's default of 256 sources is too few for a busy map where every step, beacon and
    // server sound lingers until it ends.
    const ALCint with_hrtf[] = {
        ALC_HRTF_SOFT, ALC_TRUE, ALC_MONO_SOURCES, 1024, ALC_STEREO_SOURCES, 64, 0};
    const ALCint without_hrtf[] = {ALC_MONO_SOURCES, 1024, ALC_STEREO_SOURCES, 64, 0};
    handles->context.reset(
        alcCreateContext(handles->device.get(), has_hrtf ? with_hrtf : without_hrtf));
    if (!handles->context) return fail("OpenAL: cannot create a context");
    if (alcMakeContextCurrent(handles->context.get()) != ALC_TRUE)
        return fail("OpenAL: cannot make the context current");
    std::shared_ptr<Engine> engine(new Engine(std::move(handles)));
    engine->describe();
    TRY(engine->set_listener(0, 0));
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
    if (hrtf_enabled_) return text + ", HRTF on";
    return text + ", HRTF off (" + hrtf_status_ + ")";
}

Result<> Engine::set_listener(double x, double y) {
    alGetError();
    alListener3f(AL_POSITION, static_cast<ALfloat>(x), static_cast<ALfloat>(y), 0.0f);
    return al_check("cannot move the listener");
}

void Engine::linger(AlSource source, std::shared_ptr<AudioBuffer> buffer) {
    const ALint state = source.state();
    // A source that is not playing would never end by itself: it goes now.
    if (state != AL_PLAYING) return;
    lingering_.push_back({std::move(buffer), std::move(source)});
}

void Engine::collect() {
    std::erase_if(lingering_,
                  [](const Lingering& entry) { return entry.source.state() != AL_PLAYING; });
}

}  // namespace corvalith::audio
