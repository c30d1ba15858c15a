// corvalith-bank: seals audio files into the sound bank and opens them back.
//
//   corvalith-bank seal IN OUT               seal one file
//   corvalith-bank open IN OUT               open one bank file (fails when it is not sealed with
//                                            the key)
//   corvalith-bank pack SRC_DIR SOUNDS_DIR   seal every file of a tree, keeping relative paths
//
// The key comes from CORVALITH_SOUND_BANK_KEY or the deployment file, read and checked as the
// client does; it is never printed. Outputs are written whole or not at all: a failed write leaves
// the old file (or none), never an empty or cut-off one. Every failure is one line and status 1.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "config/atomic_file.hpp"
#include "config/deployment.hpp"
#include "core/file.hpp"
#include "core/result.hpp"
#include "net/dm.hpp"

namespace fs = std::filesystem;
using corvalith::fail;
using corvalith::ok;
using corvalith::Result;
using corvalith::dm::PayloadSealer;

namespace {

Result<std::string> read_input(const fs::path& path) {
    auto content = corvalith::read_file(path, corvalith::kBankFileLimit);
    if (!content) return fail("cannot read " + path.string() + ": " + content.error().message());
    return content;
}

Result<> write_output(const fs::path& path, std::string_view content) {
    if (path.has_parent_path()) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error) {
            return fail("cannot create the folder " + path.parent_path().string() + ": " +
                        error.message());
        }
    }
    // The bank is read by whoever runs the game, so its files are not kept private.
    return corvalith::config::replace_file(path, content, corvalith::config::Readers::Everyone);
}

Result<> seal(const PayloadSealer& sealer, const fs::path& in, const fs::path& out) {
    TRY_ASSIGN(const std::string plain, read_input(in));
    return write_output(out, sealer.seal(std::string_view(plain)));
}

Result<> open(const PayloadSealer& sealer, const fs::path& in, const fs::path& out) {
    TRY_ASSIGN(const std::string token, read_input(in));
    auto plain = sealer.open(std::string_view(token));
    if (!plain) return fail(in.string() + " does not open with the sound-bank key");
    return write_output(
        out, std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
}

// Whether the tree holds a file to seal at `path`. A dangling symbolic link is no file; any other
// entry that cannot be looked at (a loop of symbolic links, no permission) stops the pack.
Result<bool> is_file_to_seal(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error && status.type() != fs::file_type::not_found)
        return fail("cannot read " + path.string() + ": " + error.message());
    return fs::is_regular_file(status);
}

Result<> pack(const PayloadSealer& sealer, const fs::path& src, const fs::path& dest) {
    std::error_code error;
    const bool folder = fs::is_directory(src, error);
    if (error) return fail("cannot read " + src.string() + ": " + error.message());
    if (!folder) return fail(src.string() + " is not a folder");
    std::size_t count = 0;
    fs::recursive_directory_iterator entries(src, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        const fs::path path = entries->path();
        TRY_ASSIGN(const bool to_seal, is_file_to_seal(path));
        if (!to_seal) continue;
        TRY(seal(sealer, path, dest / path.lexically_relative(src)));
        ++count;
    }
    if (error) return fail("cannot list " + src.string() + ": " + error.message());
    std::cout << "sealed " << count << " files into " << dest.string() << "\n";
    return ok();
}

Result<> run(const std::string& command, const fs::path& first, const fs::path& second) {
    TRY_ASSIGN(const std::string key, corvalith::config::load_sound_bank_key());
    auto sealer = PayloadSealer::create(key);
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
