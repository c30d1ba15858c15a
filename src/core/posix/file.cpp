#include "core/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace corvalith {
namespace {

std::string errno_text(int error) {
    return std::strerror(error);
}

// A file that is not there at all, as opposed to one that is there but cannot be reached.
bool is_absent(int error) {
    return error == ENOENT || error == ENOTDIR;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Refuses everything but a regular file of at most `limit` bytes.
Result<> check_kind(const struct stat& info, std::size_t limit) {
    if (S_ISDIR(info.st_mode)) return fail("a folder, not a file");
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > limit) return fail(larger_than(limit));
    return ok();
}

// Reads to the end, but never more than `limit` bytes: the file may grow while it is read.
Result<std::string> read_all(int fd, std::size_t expected, std::size_t limit) {
    constexpr std::size_t kChunk = 64 * 1024;
    std::string content;
    // Room for the last, empty read too, so a file of the expected size is never copied.
    content.reserve(std::min(expected, limit) + kChunk);
    for (;;) {
        const std::size_t used = content.size();
        content.resize(used + kChunk);
        const ssize_t got = ::read(fd, content.data() + used, kChunk);
        if (got < 0 && errno == EINTR) {
            content.resize(used);
            continue;
        }
        if (got < 0) return fail(errno_text(errno));
        content.resize(used + static_cast<std::size_t>(got));
        if (got == 0) return content;
        if (content.size() > limit) return fail(larger_than(limit));
    }
}

}  // namespace

Result<std::optional<std::string>> read_file_if_present(const std::filesystem::path& path,
                                                        std::size_t limit) {
    // Looking before opening keeps devices and pipes from being opened at all; the descriptor is
    // checked again in case the path was replaced in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (is_absent(error)) return std::optional<std::string>();
        return fail(errno_text(error));
    }
    TRY(check_kind(info, limit));
    // O_NONBLOCK: should a pipe have taken the file's place, opening it must not wait for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const int error = errno;
        if (is_absent(error)) return std::optional<std::string>();
        return fail(errno_text(error));
    }
    if (::fstat(fd.get(), &info) != 0) return fail(errno_text(errno));
    TRY(check_kind(info, limit));
    TRY_ASSIGN(std::string content,
               read_all(fd.get(), static_cast<std::size_t>(info.st_size), limit));
    return std::optional<std::string>(std::move(content));
}

}  // namespace corvalith
