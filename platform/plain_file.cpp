/*
 * Opens a name without waiting on it, classifies what was opened, and reads bytes from a
 * descriptor. A descriptor travels inside a move-only owner whose empty state is -1, so each open
 * one has a single owner that closes it. Callers check the error, then the kind, before they read.
 */
#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zel {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // The temporary takes the old descriptor and closes it at the end of this block, after fd_
        // already holds the new one.
        FileDescriptor old(std::exchange(fd_, other.release()));
    }
    return *this;
}

int FileDescriptor::release() {
    return std::exchange(fd_, -1);
}

OpenedFile openWithoutBlocking(const char* path, int accessFlags) {
    OpenedFile opened{FileDescriptor(::open(path, accessFlags | O_NONBLOCK | O_CLOEXEC))};
    struct stat info {};
    // A socket cannot be opened at all: it is told apart as what it is, not by the error.
    if (opened.file.get() < 0 && errno == ENXIO && ::stat(path, &info) == 0 &&
        S_ISSOCK(info.st_mode)) {
        // Error stays 0 and kind keeps its default, Other.
        return opened;
    }
    if (opened.file.get() < 0 || ::fstat(opened.file.get(), &info) != 0) {
        // Saved before the next line, whose close() could overwrite errno.
        opened.error = errno;
        opened.file = FileDescriptor();
        return opened;
    }
    opened.kind = S_ISREG(info.st_mode)   ? FileKind::Plain
                  : S_ISDIR(info.st_mode) ? FileKind::Directory
                                          : FileKind::Other;
    opened.size = info.st_size;
    return opened;
}

const char* notPlainFileReason(FileKind kind) {
    switch (kind) {
        case FileKind::Plain:
            return nullptr;
        case FileKind::Directory:
            return "это каталог, а не файл";
        case FileKind::Other:
            break;
    }
    return "это не обычный файл (канал, устройство или сокет)";
}

ssize_t readUpTo(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // A short read continues where it stopped: 4 of 10 bytes leave 6 to ask for at buffer + 4.
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace zel
