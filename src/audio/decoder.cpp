#include "audio/decoder.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
    // An empty span's data() may be null, which memcpy must not get even for zero bytes.
    if (n > 0) std::memcpy(out, file->data.data() + file->position, static_cast<std::size_t>(n));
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

// Makes room for `needed` samples: at least doubling, so the copies stay linear in the length, but
// never past `ceiling` (the cap plus one block), whatever the header said.
void grow(std::vector<std::int16_t>& samples, std::size_t needed, std::size_t ceiling) {
    if (samples.size() >= needed) return;
    samples.resize(std::min(std::max(needed, samples.size() * 2), ceiling));
}

}  // namespace

Result<Pcm> decode_audio(std::span<const std::uint8_t> encoded, std::size_t max_samples) {
    SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
    MemoryFile file{encoded, 0};
    SF_INFO info{};
    SndfilePtr handle(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!handle) return fail(std::string("not a readable audio file: ") + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1) return fail("audio file without channels");

    const auto channels = static_cast<std::size_t>(info.channels);
    // libsndfile never reads past the length a header claims, so a claim over the cap is refused
    // before decoding anything. SF_COUNT_MAX stands for a length the header does not give.
    if (info.frames != SF_COUNT_MAX &&
        static_cast<std::uint64_t>(info.frames) > max_samples / channels)
        return fail("claims more than " + std::to_string(max_samples) +
                    " samples, the limit for one sound");

    Pcm pcm{info.channels, info.samplerate, {}};
    // The claimed length only bounds the reading, it reserves nothing: a forged header can claim
    // any length below the cap, and MP3 gives an estimate. Read in blocks until the end.
    constexpr sf_count_t kBlockFrames = 16384;
    const std::size_t block = static_cast<std::size_t>(kBlockFrames) * channels;
    std::size_t used = 0;
    for (;;) {
        grow(pcm.samples, used + block, max_samples + block);
        const sf_count_t got =
            sf_readf_short(handle.get(), pcm.samples.data() + used, kBlockFrames);
        if (got <= 0) break;
        used += static_cast<std::size_t>(got) * channels;
        if (used > max_samples) {
            return fail("decodes to more than " + std::to_string(max_samples) +
                        " samples, the limit for one sound");
        }
    }
    pcm.samples.resize(used);
    if (pcm.samples.empty()) return fail("audio file without frames");
    return pcm;
}

}  // namespace corvalith::audio
