#include "config/atomic_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace corvalith::config {

namespace {

std::string describe_errno(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Owns a descriptor; closes it on drop unless it was closed explicitly (to see close's error).
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// `path` names the file being replaced in messages: the temporary file's name says nothing.
Result<> write_synced(Descriptor& fd, const std::filesystem::path& path, std::string_view content) {
    if (!write_all(fd.get(), content)) return fail(describe_errno("cannot write", path));
    if (::fsync(fd.get()) != 0) return fail(describe_errno("cannot flush", path));
    if (!fd.close()) return fail(describe_errno("cannot close", path));
    return ok();
}

// Makes the rename itself durable. A failure here changes nothing the reader can see, so it is
// not reported.
void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary file's name: ".<name>." and the six letters or digits mkstemp puts for XXXXXX.
std::string temporary_prefix(const std::filesystem::path& file) {
    return "." + file.filename().string() + ".";
}

bool is_temporary_of(const std::string& name, const std::string& prefix) {
    constexpr std::size_t kRandomPart = 6;
    if (name.size() != prefix.size() + kRandomPart || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
}

struct Temporary {
    std::string name;
    Descriptor fd;
};

// A new temporary file beside `file`, created with mode 0600 and locked. Should a cleaner have
// removed it before the lock was taken, a fresh one is made.
Result<Temporary> create_locked(const std::filesystem::path& folder,
                                const std::filesystem::path& file) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string name = (folder / (temporary_prefix(file) + "XXXXXX")).string();
        Descriptor fd(::mkostemp(name.data(), O_CLOEXEC));
        if (fd.get() < 0) return fail(describe_errno("cannot create a file in", folder));
        struct stat info {};
        if (::flock(fd.get(), LOCK_EX) != 0 || ::fstat(fd.get(), &info) != 0) {
            const Error error(describe_errno("cannot lock", name));
            ::unlink(name.c_str());
            return fail(error);
        }
        if (info.st_nlink > 0) return Temporary{std::move(name), std::move(fd)};
    }
    return fail("cannot create a file in " + folder.string() + ": removed while being made");
}

}  // namespace

Result<> replace_file(const std::filesystem::path& file, std::string_view content,
                      Readers readers) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    TRY_ASSIGN(Temporary temp, create_locked(folder, file));
    // A second descriptor keeps the lock until the rename is done: write_synced closes the first.
    const Descriptor lock(::dup(temp.fd.get()));

    Result<> written = ok();
    if (readers == Readers::Everyone && ::fchmod(temp.fd.get(), 0644) != 0)
        written = fail(describe_errno("cannot set the mode of", file));
    if (written) written = write_synced(temp.fd, file, content);
    if (written && std::rename(temp.name.c_str(), file.c_str()) != 0) {
        written = fail(describe_errno("cannot replace", file));
    }
    if (!written) {
        ::unlink(temp.name.c_str());
        return written;
    }
    sync_folder(folder);
    return ok();
}

void remove_stale_temporaries(const std::filesystem::path& file) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporary_prefix(file);
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path path = entries->path();
        if (!is_temporary_of(path.filename().string(), prefix)) continue;
        Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat opened {};
        if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        // Locked: a save in progress in another instance of the program.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev)
            ::unlink(path.c_str());
    }
}

}  // namespace corvalith::config
