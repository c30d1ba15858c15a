// Decodes arbitrary bytes as an encoded sound (the plaintext of a bank file). Whatever decodes must
// be whole frames within the cap; a crash, a sanitizer report or an allocation past libFuzzer's
// memory limit (a header's size trusted) is a finding. The cap is lower than the program's so that
// bombs are cut short quickly; the code path is the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "audio/decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kCap = std::size_t{1} << 22;
    auto pcm = corvalith::audio::decode_audio(std::span<const std::uint8_t>(data, size), kCap);
    if (!pcm) return 0;
    if (pcm->channels < 1 || pcm->samples.empty() || pcm->samples.size() > kCap ||
        pcm->samples.size() % static_cast<std::size_t>(pcm->channels) != 0)
        std::abort();
    return 0;
}
