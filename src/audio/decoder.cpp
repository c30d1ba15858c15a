#include "audio/decoder.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace corvalith::audio {
namespace {

// The read cursor libsndfile's virtual I/O works on.
struct MemoryFile {
    std::span<const std::uint8_t> data;
    sf_count_t position = 0;
};

sf_count_t memory_length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data.size());
}

sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->data.size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = file->position + offset;
    if (whence == SEEK_END) target = size + offset;
    file->position = std::clamp<sf_count_t>(target, 0, size);
    return file->position;
}

sf_count_t memory_read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->data.size());
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - file->position);
    std::memcpy(out, file->data.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}

sf_count_t memory_write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memory_tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

}  // namespace

Result<Pcm> decode_audio(std::span<const std::uint8_t> encoded) {
    SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
    MemoryFile file{encoded, 0};
    SF_INFO info{};
    SndfilePtr handle(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!handle) return fail(std::string("not a readable audio file: ") + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1) return fail("audio file without channels");

    Pcm pcm{info.channels, info.samplerate, {}};
    // MP3 reports no exact length up front; read in blocks until the end.
    constexpr sf_count_t block_frames = 16384;
    std::size_t used = 0;
    if (info.frames > 0 && info.frames < (sf_count_t{1} << 31))
        pcm.samples.reserve(static_cast<std::size_t>((info.frames + block_frames) * info.channels));
    for (;;) {
        pcm.samples.resize(used + static_cast<std::size_t>(block_frames * info.channels));
        const sf_count_t got =
            sf_readf_short(handle.get(), pcm.samples.data() + used, block_frames);
        if (got <= 0) break;
        used += static_cast<std::size_t>(got * info.channels);
    }
    pcm.samples.resize(used);
    if (pcm.samples.empty()) return fail("audio file without frames");
    return pcm;
}

}  // namespace corvalith::audio
