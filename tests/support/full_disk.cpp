/*
 * Runs a test's callbacks in a forked child on a 64 KB tmpfs filled until writes fail, and brings
 * the observed string back through a pipe. The child's exit code tells the parent whether to
 * return that string, return nothing or return a description of the failure.
 */
#include "tests/support/full_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace zel {
namespace {

constexpr int kObserved = 0;
constexpr int kCannotMount = 3;
constexpr int kFailed = 4;

// Private, so that the mount stays in this namespace, then the tmpfs itself; the working
// directory moves onto it (a working directory under a mount point still is the old one).
bool mountTinyFileSystem(const std::string& directory) {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") == 0 &&
           ::chdir(directory.c_str()) == 0;
}

// Writes until the file system says it is full.
bool fill(const std::string& directory) {
    // O_EXCL makes this fail when arrange has already created a file of that name.
    const int fd = ::open((directory + "/" + kFillerFile).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::array<char, 4096> block{};
    // A short write still counts as progress; the loop ends at the first write that stores
    // nothing.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Read before close, which may change errno.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

int observeInChild(const std::string& directory, const std::function<void()>& arrange,
                   const std::function<std::string()>& observe, int report) {
    // Neither callback has run yet at this point, so none of them writes to the real directory
    // when mounting fails.
    if (!mountTinyFileSystem(directory)) {
        return kCannotMount;
    }
    std::string observed;
    // An exception must not leave the child, or it would unwind into the forked copy of the test
    // runner.
    try {
        arrange();
        if (!fill(directory)) {
            return kFailed;
        }
        observed = observe();
    } catch (...) {
        ::umount2(directory.c_str(), MNT_DETACH);
        return kFailed;
    }
    const bool reported =
        ::write(report, observed.data(), observed.size()) == static_cast<ssize_t>(observed.size());
    ::umount2(directory.c_str(), MNT_DETACH);
    return reported ? kObserved : kFailed;
}

}  // namespace

std::optional<std::string> observeOnFullDisk(const std::string& directory,
                                             const std::function<void()>& arrange,
                                             const std::function<std::string()>& observe) {
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    // The callbacks run on the child's copy of memory: what they change in captured variables is
    // lost to the parent, and only the string returns.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::_exit(observeInChild(directory, arrange, observe, channel[1]));
    }
    ::close(channel[1]);
    std::string observed;
    std::array<char, 512> buffer{};
    // Drained before waitpid, since a child writing more than the pipe holds would otherwise block
    // while the parent waits for it. After a failed fork no writer is left, so the read ends at
    // once.
    for (ssize_t got; (got = ::read(channel[0], buffer.data(), buffer.size())) > 0;) {
        observed.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return std::nullopt;
    }
    // Comes first because the exit status has a meaning only after a normal exit.
    if (!WIFEXITED(status)) {
        return "the child ended by signal " + std::to_string(WTERMSIG(status));
    }
    if (WEXITSTATUS(status) == kCannotMount) {
        return std::nullopt;
    }
    if (WEXITSTATUS(status) != kObserved) {
        return "the full disk could not be set up (exit " + std::to_string(WEXITSTATUS(status)) +
               ")";
    }
    return observed;
}

}  // namespace zel
