#pragma once
// Opening and reading the program's own files the one careful way: non-blocking, so that a
// pipe or a device under the name cannot hang the program, and telling the caller what the
// name is before anything is read, so that only a plain file is used.
#include <sys/types.h>

#include <cstddef>

namespace zel {

// A descriptor closed however the work on it ends; close() errors are checked only by a
// caller that releases it and closes it itself.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    int release();

  private:
    int fd_;
};

enum class FileKind { Plain, Directory, Other };

// What opening a name gave. When `error` is not 0 (the errno of the failed open or fstat) the
// descriptor is closed and nothing else is set. A socket, which no open takes, is kind Other
// without a descriptor.
struct OpenedFile {
    FileDescriptor file;
    int error = 0;
    FileKind kind = FileKind::Other;
    off_t size = 0;
};

// Opens `path` with the access flags (O_RDONLY, O_WRONLY or O_RDWR) without blocking and
// looks at what it opened.
OpenedFile openWithoutBlocking(const char* path, int accessFlags);

// Why a name that is not a plain file is refused, in the words of every reader of the program's
// files; nullptr for a plain file.
const char* notPlainFileReason(FileKind kind);

// Reads until `size` bytes are in `buffer` or the file ends, a signal's interruption retried.
// Returns the count read, or -1 with errno set.
ssize_t readUpTo(int fd, char* buffer, std::size_t size);

}  // namespace zel
