#include "platform/whole_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/plain_file.h"
#include "platform/program_error.h"

namespace zel {
namespace {

// A chain of symbolic links longer than this is a loop, as the system itself counts.
constexpr int kMaxLinkHops = 40;

// The temporary files made and not yet renamed or removed, for a signal that ends the program
// before they are. The handler only reads this table and calls unlink, sigaction and raise,
// all async-signal-safe; the table is written with those signals blocked.
constexpr std::array<int, 4> kEndingSignals{SIGPIPE, SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kMaxPendingTemporaries = 8;

struct PendingTemporary {
    char name[PATH_MAX + 1];
    volatile sig_atomic_t used;
};
PendingTemporary pendingTemporaries[kMaxPendingTemporaries];

// The signal then ends the program as it would have: delivered again once this returns.
void removePendingTemporaries(int signalNumber) {
    for (PendingTemporary& pending : pendingTemporaries) {
        if (pending.used != 0) {
            ::unlink(pending.name);
            pending.used = 0;
        }
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &defaultAction, nullptr);
    ::raise(signalNumber);
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kEndingSignals) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

// Only a signal that would end the program as it stands gets the handler: one ignored stays
// ignored (nohup), one with a handler of its own (the screens restore the terminal) keeps it.
// Asked again for every temporary file, since a disposition may have been reset since.
void installHandlers() {
    struct sigaction action {};
    action.sa_handler = removePendingTemporaries;
    action.sa_mask = endingSignals();
    for (const int signalNumber : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            (current.sa_flags & SA_SIGINFO) == 0) {
            ::sigaction(signalNumber, &action, nullptr);
        }
    }
}

// The ending signals held back while the table changes, so that the handler never sees a
// name half written.
class EndingSignalsBlocked {
  public:
    EndingSignalsBlocked() {
        const sigset_t set = endingSignals();
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~EndingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

  private:
    sigset_t previous_{};
};

// mkostemp with the name in the table before a signal can end the program. A name too long
// for the table or a full table is made without: it is removed as before, except by a signal.
int makeTemporary(std::string& name) {
    const EndingSignalsBlocked blocked;
    installHandlers();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0 || name.size() > PATH_MAX) {
        return fd;
    }
    for (PendingTemporary& pending : pendingTemporaries) {
        if (pending.used == 0) {
            std::copy(name.begin(), name.end(), pending.name);
            pending.name[name.size()] = '\0';
            pending.used = 1;
            break;
        }
    }
    return fd;
}

// The temporary file is gone (renamed or removed): off the table.
void forgetTemporary(const std::string& name) {
    const EndingSignalsBlocked blocked;
    for (PendingTemporary& pending : pendingTemporaries) {
        if (pending.used != 0 && name == pending.name) {
            pending.used = 0;
        }
    }
}

[[noreturn]] void fail(const FileWording& wording, ErrorCategory code, const std::string& what,
                       const std::string& reason) {
    throw ProgramError(code, what, wording.fileName, reason);
}

[[noreturn]] void failWithCause(const FileWording& wording, const char* what, int cause) {
    fail(wording, runTimeErrorForErrno(cause, ErrorCategory::DiskWriteError), what,
         std::strerror(cause));
}

// Everything up to and including the last '/', or nothing for a name in the working directory.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    return path.substr(directoryOf(path).size());
}

// The temporary file's name beside `path`: its own name with a suffix for mkostemp, the name
// shortened where the whole would be longer than a file's name may be (cut between
// characters, not inside one).
std::string temporaryNameFor(const std::string& path) {
    constexpr std::string_view kSuffix = ".tmp-XXXXXX";
    std::string name = nameOf(path);
    std::size_t kept = std::min(name.size(), std::size_t{NAME_MAX} - kSuffix.size());
    while (kept > 0 && kept < name.size() &&
           (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
        --kept;
    }
    name.resize(kept);
    return directoryOf(path) + name + std::string(kSuffix);
}

// The directory as the system calls take it.
std::string openableDirectory(const std::string& path) {
    const std::string directory = directoryOf(path);
    return directory.empty() ? "." : directory;
}

// The directory the name lives in, as a user would recognise it in a message.
std::string shownDirectory(const std::string& path) {
    const std::string directory = directoryOf(path);
    if (!directory.empty()) {
        return directory;
    }
    std::string current(PATH_MAX, '\0');
    return ::getcwd(current.data(), current.size()) != nullptr ? current.c_str() : ".";
}

// The kernel's names of open files and processes (/dev/stdout leads to /proc/self/fd/1): what
// they stand for is only known to the kernel, so they are written where they are and never
// followed or replaced.
bool isKernelName(const std::string& path) {
    struct statfs info {};
    return ::statfs(openableDirectory(path).c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

struct FollowedName {
    std::string path;
    bool kernelName = false;
};

// The file a name leads to: symbolic links followed to their target, even one that does not
// exist yet.
FollowedName followLinks(const std::string& name, const FileWording& wording) {
    std::string path = name;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (isKernelName(path)) {
            return {path, true};
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return {path, false};
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            failWithCause(wording, wording.openFailure, errno);
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : directoryOf(path) + target;
    }
    failWithCause(wording, wording.openFailure, ELOOP);
}

// A directory deleted under the running program still works as the current one, but nothing
// can be created in it any more: that is said as it is.
void checkWorkingDirectoryExists(const FileWording& wording) {
    if (workingDirectoryGone()) {
        throw ProgramError(ErrorCategory::PathNotFound, "рабочий каталог программы удален",
                           wording.fileName);
    }
}

// The mode a plainly created file gets.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Without a file there, the directory is what refuses: it is named. A directory that does not
// exist is path not found.
[[noreturn]] void failDirectoryRefusesFile(const FileWording& wording, const std::string& target,
                                           int cause) {
    const ErrorCategory code = cause == ENOENT
                                   ? ErrorCategory::PathNotFound
                                   : runTimeErrorForErrno(cause, ErrorCategory::DiskWriteError);
    fail(wording, code,
         "в каталоге " + shownDirectory(target) + " нельзя создать " + wording.createdFile,
         std::strerror(cause));
}

// Asked of the system with the rights the writing will have, without opening anything.
bool permitted(const std::string& path, int access) {
    return ::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS) == 0;
}

bool diskFull(int cause) {
    return cause == ENOSPC || cause == EDQUOT;
}

}  // namespace

ReplacementRules exportRules(const std::string& path) {
    return {{path, "файл не открывается для записи", "файл не записывается", "файл"}};
}

std::optional<FileIdentity> identityOfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino, {}};
}

std::optional<FileIdentity> identityOfName(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino, {}};
}

FileReplacement::FileReplacement(const std::string& name, ReplacementRules rules)
    : rules_(std::move(rules)) {
    const FileWording& wording = rules_.wording;
    if (name.empty()) {
        fail(wording, ErrorCategory::FileNotFound, wording.openFailure, "имя файла пусто");
    }
    if (directoryOf(name).empty()) {
        checkWorkingDirectoryExists(wording);
    }
    const FollowedName followed = followLinks(name, wording);
    target_ = followed.path;
    classifyTarget(followed.kernelName);
    if (kind_ != Target::InPlace) {
        checkDirectoryTakesFile();
    }
}

// What is there decides how it is written: nothing yet and a regular file are replaced, the
// rest that takes data is written in place (or refused), a directory or a disk never.
void FileReplacement::classifyTarget(bool kernelName) {
    const FileWording& wording = rules_.wording;
    struct stat info {};
    // A kernel name is looked at through to what it stands for.
    const int found = kernelName ? ::stat(target_.c_str(), &info) : ::lstat(target_.c_str(), &info);
    if (found != 0 && (errno != ENOENT || kernelName)) {
        failWithCause(wording, wording.openFailure, errno);
    }
    if (found != 0) {
        kind_ = Target::Absent;
        mode_ = newFileMode();
    } else if (S_ISDIR(info.st_mode)) {
        fail(wording, ErrorCategory::AccessDenied, wording.openFailure, "это каталог, а не файл");
    } else if (S_ISBLK(info.st_mode)) {
        // A report written over a disk would destroy it.
        fail(wording, ErrorCategory::AccessDenied, wording.openFailure, "это блочное устройство");
    } else if (S_ISREG(info.st_mode) && !kernelName) {
        kind_ = Target::Regular;
        mode_ = info.st_mode & 0777;
        // A file the user may not write is refused, as a plain rewrite would be.
        if (!permitted(target_, W_OK)) {
            failWithCause(wording, wording.openFailure, errno);
        }
    } else if (rules_.nonRegularWrittenInPlace) {
        kind_ = Target::InPlace;
    } else {
        fail(wording, ErrorCategory::AccessDenied, wording.openFailure, "это не обычный файл");
    }
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    removeTemporary();
}

// The temporary file goes beside the target: its directory must exist and take a new file,
// unless an existing file may be rewritten in place instead.
void FileReplacement::checkDirectoryTakesFile() const {
    const std::string directory = openableDirectory(target_);
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        failDirectoryRefusesFile(rules_.wording, target_, errno);
    }
    if (mayRewriteInPlace()) {
        return;
    }
    if (!permitted(directory, W_OK | X_OK)) {
        failDirectoryRefusesFile(rules_.wording, target_, errno);
    }
}

bool FileReplacement::mayRewriteInPlace() const {
    return rules_.rewriteWhenNoRoom && kind_ == Target::Regular;
}

FileIdentity FileReplacement::identity() const {
    struct stat info {};
    if (::stat(target_.c_str(), &info) == 0) {
        return {info.st_dev, info.st_ino, {}};
    }
    if (::stat(openableDirectory(target_).c_str(), &info) == 0) {
        return {info.st_dev, info.st_ino, nameOf(target_)};
    }
    return {0, 0, target_};
}

bool FileReplacement::writtenInPlace() const {
    return kind_ == Target::InPlace || rewriteInPlace_;
}

void FileReplacement::prepare(std::string_view contents) {
    const FileWording& wording = rules_.wording;
    if (kind_ == Target::InPlace) {
        // Appended, so that a shell's ">>" behind /dev/stdout keeps what the file holds.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            failWithCause(wording, wording.openFailure, errno);
        }
        contents_ = contents;
        return;
    }
    temporary_ = temporaryNameFor(target_);
    fd_ = makeTemporary(temporary_);
    if (fd_ < 0) {
        const int cause = errno;
        temporary_.clear();
        if (mayRewriteInPlace()) {
            keepForRewriteInPlace(contents);
            return;
        }
        failDirectoryRefusesFile(wording, target_, cause);
    }
    if (::fchmod(fd_, mode_) != 0) {
        failWithCause(wording, wording.openFailure, errno);
    }
    const bool written = writeAll(fd_, contents) && ::fsync(fd_) == 0;
    const int writeCause = errno;
    const bool closed = ::close(std::exchange(fd_, -1)) == 0;
    if (written && closed) {
        return;
    }
    const int cause = written ? errno : writeCause;
    removeTemporary();
    if (mayRewriteInPlace() && diskFull(cause)) {
        keepForRewriteInPlace(contents);
        return;
    }
    failWithCause(wording, wording.writeFailure, cause);
}

void FileReplacement::keepForRewriteInPlace(std::string_view contents) {
    contents_ = contents;
    rewriteInPlace_ = true;
}

void FileReplacement::commit() {
    const FileWording& wording = rules_.wording;
    if (kind_ == Target::InPlace) {
        writeOpenFile();
        return;
    }
    if (rewriteInPlace_) {
        rewriteExistingInPlace();
        return;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int cause = errno;
        removeTemporary();
        failWithCause(wording, wording.writeFailure, cause);
    }
    forgetTemporary(temporary_);
    temporary_.clear();
}

// Every write and the close are checked: a full device is a write error, never success.
void FileReplacement::writeOpenFile() {
    const bool written = writeAll(fd_, contents_);
    const int writeCause = errno;
    const bool closed = ::close(std::exchange(fd_, -1)) == 0;
    if (!written || !closed) {
        failWithCause(rules_.wording, rules_.wording.writeFailure, !written ? writeCause : errno);
    }
}

// The new contents over the old ones where the file stands, never truncated first, then a
// longer file cut to them; the old contents are lost only to a write torn inside the new ones.
void FileReplacement::rewriteExistingInPlace() {
    const FileWording& wording = rules_.wording;
    OpenedFile opened = openWithoutBlocking(target_.c_str(), O_WRONLY);
    if (opened.error != 0) {
        failWithCause(wording, wording.openFailure, opened.error);
    }
    if (opened.kind != FileKind::Plain) {
        fail(wording, ErrorCategory::AccessDenied, wording.openFailure, "это не обычный файл");
    }
    fd_ = opened.file.release();
    const auto size = static_cast<off_t>(contents_.size());
    if (!writeAll(fd_, contents_) || (opened.size > size && ::ftruncate(fd_, size) != 0) ||
        ::fsync(fd_) != 0) {
        failWithCause(wording, wording.writeFailure, errno);
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
        failWithCause(wording, wording.writeFailure, errno);
    }
}

void FileReplacement::removeTemporary() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        forgetTemporary(temporary_);
        temporary_.clear();
    }
}

// Those written in place first, both when prepared and when committed: a pipe waiting for its
// reader then holds up no temporary file, and what cannot be taken back is done while the
// rest can still be dropped.
namespace {
template <typename Step>
void inPlaceFirst(std::span<const NewContents> files, Step step) {
    for (const bool inPlace : {true, false}) {
        for (const NewContents& file : files) {
            if (file.file.writtenInPlace() == inPlace) {
                step(file);
            }
        }
    }
}
}  // namespace

void replaceTogether(std::span<const NewContents> files,
                     const std::function<void()>& whenPrepared) {
    inPlaceFirst(files, [](const NewContents& file) { file.file.prepare(file.contents); });
    if (whenPrepared) {
        whenPrepared();
    }
    inPlaceFirst(files, [](const NewContents& file) { file.file.commit(); });
}

void writeFileWhole(const std::string& path, std::string_view contents) {
    FileReplacement file(path, exportRules(path));
    file.prepare(contents);
    file.commit();
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written == 0) {
            errno = EIO;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace zel
