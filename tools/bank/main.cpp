// corvalith-bank: seals audio files into the sound bank and opens them back.
//
//   corvalith-bank seal IN OUT          seal one file
//   corvalith-bank open IN OUT          open one bank file (fails when it is not sealed with the
//   key) corvalith-bank pack SRC_DIR SOUNDS_DIR   seal every file of a tree, keeping relative paths
//
// The key comes from CORVALITH_SOUND_BANK_KEY or the deployment file; it is never printed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "bank_key.hpp"
#include "core/result.hpp"
#include "net/dm.hpp"

namespace fs = std::filesystem;
using corvalith::fail;
using corvalith::ok;
using corvalith::Result;

namespace {

Result<std::vector<std::uint8_t>> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + path.string());
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

Result<> write_file(const fs::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) return fail("cannot write " + path.string());
    return ok();
}

Result<> seal(const corvalith::dm::PayloadSealer& sealer, const fs::path& in, const fs::path& out) {
    TRY_ASSIGN(auto plain, read_file(in));
    const std::string token = sealer.seal(std::span<const std::uint8_t>(plain));
    return write_file(out, token.data(), token.size());
}

Result<> open(const corvalith::dm::PayloadSealer& sealer, const fs::path& in, const fs::path& out) {
    TRY_ASSIGN(auto token, read_file(in));
    auto plain = sealer.open(std::span<const std::uint8_t>(token));
    if (!plain) return fail(in.string() + " does not open with the sound-bank key");
    return write_file(out, plain->data(), plain->size());
}

Result<> pack(const corvalith::dm::PayloadSealer& sealer, const fs::path& src,
              const fs::path& dest) {
    if (!fs::is_directory(src)) return fail(src.string() + " is not a folder");
    std::size_t count = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(src, ec)) {
        if (!entry.is_regular_file()) continue;
        TRY(seal(sealer, entry.path(), dest / fs::relative(entry.path(), src)));
        ++count;
    }
    if (ec) return fail("cannot list " + src.string());
    std::cout << "sealed " << count << " files into " << dest.string() << "\n";
    return ok();
}

Result<> run(const std::string& command, const fs::path& first, const fs::path& second) {
    TRY_ASSIGN(std::string key, corvalith::bank::find_sound_bank_key());
    auto sealer = corvalith::dm::PayloadSealer::create(key);
    if (!sealer) return fail("the sound-bank key is not a usable Fernet key");
    if (command == "seal") return seal(*sealer, first, second);
    if (command == "open") return open(*sealer, first, second);
    return pack(*sealer, first, second);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3 || (args[0] != "seal" && args[0] != "open" && args[0] != "pack")) {
        std::cerr << "usage: corvalith-bank seal IN OUT | open IN OUT | pack SRC_DIR SOUNDS_DIR\n";
        return 2;
    }
    if (auto done = run(args[0], args[1], args[2]); !done) {
        std::cerr << "corvalith-bank: " << done.error().message() << "\n";
        return 1;
    }
    return 0;
}
