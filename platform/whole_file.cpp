#include "platform/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/runtime_error.h"

namespace zel {
namespace {

constexpr const char* kWriteFailure = "файл не записывается";

[[noreturn]] void failWrite(const std::string& path, int cause) {
    throw RunTimeError(runTimeCodeForErrno(cause, kDiskWriteError), kWriteFailure, path,
                       std::strerror(cause));
}

// The mode a plainly created file would get.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void writeFileWhole(const std::string& path, std::string_view contents) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        failWrite(path, errno);
    }
    const bool written =
        ::fchmod(fd, newFileMode()) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    const int cause = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int failure = !written ? cause : errno;
        ::unlink(temporary.c_str());
        failWrite(path, failure);
    }
}

}  // namespace zel
