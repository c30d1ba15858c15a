#include "config/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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

}  // namespace

Result<> replace_file(const std::filesystem::path& file, std::string_view content) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp creates the file with mode 0600.
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return fail(describe_errno("cannot create a file in", folder));

    Result<> written = write_synced(fd, temp, content);
    if (written && std::rename(temp.c_str(), file.c_str()) != 0) {
        written = fail(describe_errno("cannot replace", file));
    }
    if (!written) {
        ::unlink(temp.c_str());
        return written;
    }
    sync_folder(folder);
    return ok();
}

}  // namespace corvalith::config
