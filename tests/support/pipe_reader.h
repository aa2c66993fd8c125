#pragma once
// The read end of a named pipe, opened before the writer comes (without blocking), so that a
// writer's open does not wait; what arrived is read once the writer is done, as long as it
// fits the pipe's buffer.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

namespace zel {

class PipeReader {
  public:
    explicit PipeReader(const std::string& fifo)
        : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    ~PipeReader() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool open() const { return fd_ >= 0; }
    std::string arrived() const {
        std::string data;
        std::array<char, 4096> buffer{};
        for (ssize_t got; (got = ::read(fd_, buffer.data(), buffer.size())) > 0;) {
            data.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return data;
    }

  private:
    int fd_;
};

}  // namespace zel
