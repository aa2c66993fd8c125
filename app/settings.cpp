#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime_error.h"
#include "platform/whole_file.h"

namespace zel {
namespace {

using RecordBytes = std::array<std::uint8_t, kSettingsRecordSize>;

// The file order of the record; encoding and decoding both walk these lists.
constexpr double SettingsRecord::*kRealFields[] = {
    &SettingsRecord::passEdgeHighHz,     // offset 0
    &SettingsRecord::passEdgeLowHz,      // offset 6
    &SettingsRecord::stopEdgeLowHz,      // offset 12
    &SettingsRecord::stopEdgeHighHz,     // offset 18
    &SettingsRecord::sampleRateHz,       // offset 24
    &SettingsRecord::stopAttenuationDb,  // offset 30
    &SettingsRecord::signalAmplitude,    // offset 36
    &SettingsRecord::sweepStartHz,       // offset 42
    &SettingsRecord::sweepEndHz,         // offset 48
    &SettingsRecord::passRippleDb,       // offset 54
    &SettingsRecord::sweepStepHz,        // offset 60
};
constexpr std::int16_t SettingsRecord::*kWordLengthFields[] = {
    &SettingsRecord::adcBits,    // offset 66
    &SettingsRecord::aluBits,    // offset 68
    &SettingsRecord::coeffBits,  // offset 70
};
constexpr std::size_t kReal6Size = 6;
constexpr std::size_t kWordLengthOffset = std::size(kRealFields) * kReal6Size;
static_assert(kWordLengthOffset + 2 * std::size(kWordLengthFields) == kSettingsRecordSize);

constexpr int kExponentBias = 129;
constexpr int kMaxBiasedExponent = 255;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;
constexpr std::uint8_t kSignBit = 0x80;
constexpr std::uint8_t kHighFractionBits = 0x7F;

// A settings file that is created new gets the mode a plainly created file would get.
constexpr mode_t kNewFileMode = 0666;

[[noreturn]] void failFloatingPointOverflow() {
    throw RunTimeError(kFloatingPointOverflow, "переполнение при операции с плавающей точкой");
}

[[noreturn]] void failFileOperation(int code, const char* what, const char* reason) {
    throw RunTimeError(code, what, kSettingsFileName, reason);
}

// The failed system call left its cause in errno.
[[noreturn]] void failSystemCall(int fallbackCode, const char* what) {
    const int cause = errno;
    failFileOperation(runTimeCodeForErrno(cause, fallbackCode), what, std::strerror(cause));
}

constexpr const char* kOpenFailure = "файл настроек не открывается";
constexpr const char* kReadFailure = "ошибка чтения файла настроек";
constexpr const char* kWriteFailure = "ошибка записи файла настроек";

// Closes on every way out; close() errors are only checked where the caller asks.
struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int release() {
        int descriptor = fd;
        fd = -1;
        return descriptor;
    }
};

// ---- record <-> bytes ----------------------------------------------------------------------

Real6 realAt(const RecordBytes& bytes, std::size_t offset) {
    Real6 real{};
    std::memcpy(real.data(), bytes.data() + offset, kReal6Size);
    return real;
}

SettingsRecord decodeRecord(const RecordBytes& bytes) {
    SettingsRecord record{};
    std::size_t offset = 0;
    for (auto field : kRealFields) {
        record.*field = decodeReal6(realAt(bytes, offset));
        offset += kReal6Size;
    }
    for (auto field : kWordLengthFields) {
        const auto word = static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
        record.*field = static_cast<std::int16_t>(word);
        offset += 2;
    }
    return record;
}

RecordBytes encodeRecord(const SettingsRecord& record) {
    RecordBytes bytes{};
    std::size_t offset = 0;
    for (auto field : kRealFields) {
        const Real6 real = encodeReal6(record.*field);
        std::memcpy(bytes.data() + offset, real.data(), kReal6Size);
        offset += kReal6Size;
    }
    for (auto field : kWordLengthFields) {
        const auto word = static_cast<std::uint16_t>(record.*field);
        bytes[offset] = static_cast<std::uint8_t>(word & 0xFF);
        bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
        offset += 2;
    }
    return bytes;
}

// ---- loading -------------------------------------------------------------------------------

// The directory search: any failure to find the name counts as "no settings file".
bool settingsFilePresent() {
    struct stat info {};
    return ::stat(kSettingsFileName, &info) == 0;
}

// Non-blocking, so that a pipe or device under that name cannot hang the program; only a
// plain file is accepted. Its size goes to `size`.
FileDescriptor openPlainFile(const char* path, int accessMode, int fallbackCode, off_t& size) {
    FileDescriptor file(::open(path, accessMode | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) {
        failSystemCall(fallbackCode, kOpenFailure);
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        failSystemCall(fallbackCode, kOpenFailure);
    }
    if (!S_ISREG(info.st_mode)) {
        failFileOperation(kAccessDenied, kOpenFailure, "это не обычный файл");
    }
    size = info.st_size;
    return FileDescriptor(file.release());
}

// Opened for reading and writing, as the classic program did, so a read-only file is refused.
FileDescriptor openSettingsForUpdate() {
    off_t size = 0;
    return openPlainFile(kSettingsFileName, O_RDWR, kDiskReadError, size);
}

RecordBytes readFirstRecord(const FileDescriptor& file) {
    RecordBytes bytes{};
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failSystemCall(kDiskReadError, kReadFailure);
        }
        if (got == 0) {
            failFileOperation(kDiskReadError, kReadFailure, "файл короче 72 байт");
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

void closeChecked(FileDescriptor& file, int fallbackCode, const char* what) {
    if (::close(file.release()) != 0) {
        failSystemCall(fallbackCode, what);
    }
}

// ---- saving --------------------------------------------------------------------------------

// A chain of symbolic links longer than this is a loop, as the system itself counts.
constexpr int kMaxLinkHops = 40;

// Everything up to and including the last '/', or nothing for a name in the working directory.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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

// A directory deleted under the running program still works as the current one, but nothing
// can be created in it any more: that is said as it is.
void checkWorkingDirectoryExists() {
    if (workingDirectoryGone()) {
        throw RunTimeError(kPathNotFound, "рабочий каталог программы удалён", kSettingsFileName);
    }
}

// The file that is actually written: a symbolic link is followed to its target, even to one
// that does not exist yet, so that the user's link stays a link.
std::string settingsFileTarget() {
    std::string path = kSettingsFileName;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            failSystemCall(kDiskWriteError, kOpenFailure);
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : directoryOf(path) + target;
    }
    errno = ELOOP;
    failSystemCall(kDiskWriteError, kOpenFailure);
}

// The new record goes to a temporary file beside the target that is renamed over it only
// when it is complete on disk: a failed write then costs nothing. Until the rename every way
// out removes it.
struct TemporaryFile {
    std::string name;
    bool exists = false;
    explicit TemporaryFile(const std::string& target) : name(target + ".tmp-XXXXXX") {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (exists) {
            ::unlink(name.c_str());
        }
    }
};

// The classic program rewrote the existing file in place, so a file it may not write was
// refused; that stays so.
void checkExistingFileWritable(const std::string& target) {
    FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (probe.fd < 0 && errno != ENOENT) {
        failSystemCall(kDiskWriteError, kOpenFailure);
    }
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// An existing file keeps its mode, as it did when it was rewritten in place; a new one gets
// the mode of a plainly created file.
mode_t replacementMode(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        return info.st_mode & 0777;
    }
    return kNewFileMode & ~currentUmask();
}

// Nothing when the directory takes no new file (read-only, full, gone).
std::optional<FileDescriptor> createTemporary(TemporaryFile& temporary, mode_t mode) {
    FileDescriptor file(::mkostemp(temporary.name.data(), O_CLOEXEC));
    if (file.fd < 0) {
        return std::nullopt;
    }
    temporary.exists = true;
    if (::fchmod(file.fd, mode) != 0) {
        failSystemCall(kDiskWriteError, kOpenFailure);
    }
    return std::optional<FileDescriptor>(std::in_place, file.release());
}

void writeRecord(const FileDescriptor& file, const RecordBytes& bytes) {
    if (!writeAll(file.fd,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        failSystemCall(kDiskWriteError, kWriteFailure);
    }
}

void syncToDisk(const FileDescriptor& file) {
    if (::fsync(file.fd) != 0) {
        failSystemCall(kDiskWriteError, kWriteFailure);
    }
}

void replaceThroughTemporary(TemporaryFile& temporary, FileDescriptor& file,
                             const std::string& target, const RecordBytes& bytes) {
    writeRecord(file, bytes);
    syncToDisk(file);
    closeChecked(file, kDiskWriteError, kWriteFailure);
    if (::rename(temporary.name.c_str(), target.c_str()) != 0) {
        failSystemCall(kDiskWriteError, kWriteFailure);
    }
    temporary.exists = false;
}

// Where no file can be made beside it, the existing file is rewritten where it stands: the
// record over its first 72 bytes, never truncated first, then a longer file cut to the record.
// The old values are lost only to a write torn inside those 72 bytes.
void overwriteInPlace(const std::string& target, const RecordBytes& bytes) {
    off_t size = 0;
    FileDescriptor file = openPlainFile(target.c_str(), O_WRONLY, kDiskWriteError, size);
    writeRecord(file, bytes);
    if (size > static_cast<off_t>(bytes.size()) &&
        ::ftruncate(file.fd, static_cast<off_t>(bytes.size())) != 0) {
        failSystemCall(kDiskWriteError, kWriteFailure);
    }
    syncToDisk(file);
    closeChecked(file, kDiskWriteError, kWriteFailure);
}

// Neither a new file nor the old one: the directory is named, it is what refused.
// A directory that does not exist (a link's, say) is path not found.
[[noreturn]] void failDirectoryRefusesFile(const std::string& target, int cause) {
    const std::string what =
        "в каталоге " + shownDirectory(target) + " нельзя создать файл настроек";
    const int code = cause == ENOENT ? kPathNotFound : runTimeCodeForErrno(cause, kDiskWriteError);
    throw RunTimeError(code, what, kSettingsFileName, std::strerror(cause));
}

}  // namespace

double decodeReal6(const Real6& bytes) {
    const int biasedExponent = bytes[0];
    if (biasedExponent == 0) {
        return 0.0;
    }
    std::uint64_t fraction = bytes[5] & kHighFractionBits;
    for (int i = 4; i >= 1; --i) {
        fraction = fraction << 8 | bytes[i];
    }
    // At most 40 significant bits: the product is exact.
    const double magnitude = std::ldexp(static_cast<double>(kHiddenBit | fraction),
                                        biasedExponent - kExponentBias - kFractionBits);
    return (bytes[5] & kSignBit) != 0 ? -magnitude : magnitude;
}

Real6 encodeReal6(double value) {
    // The format has no infinity and no not-a-number: they are as unstorable as a too large
    // value.
    if (!std::isfinite(value)) {
        failFloatingPointOverflow();
    }
    if (value == 0.0) {
        return {};
    }
    int binaryExponent = 0;  // |value| = m * 2^binaryExponent, 0.5 <= m < 1
    const double m = std::frexp(std::fabs(value), &binaryExponent);
    int biasedExponent = binaryExponent - 1 + kExponentBias;
    if (biasedExponent <= 0) {
        return {};
    }
    // m * 2^41 holds the leading 1, the 39 kept fraction bits and the first dropped bit; the
    // bits below that do not take part in the rounding.
    const auto withRoundingBit = static_cast<std::uint64_t>(std::ldexp(m, kFractionBits + 2));
    std::uint64_t significand = (withRoundingBit >> 1) + (withRoundingBit & 1);
    if (significand == kHiddenBit << 1) {
        significand = kHiddenBit;
        ++biasedExponent;
    }
    if (biasedExponent > kMaxBiasedExponent) {
        failFloatingPointOverflow();
    }
    const std::uint64_t fraction = significand & (kHiddenBit - 1);
    Real6 bytes{};
    bytes[0] = static_cast<std::uint8_t>(biasedExponent);
    for (int i = 1; i <= 5; ++i) {
        bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)) & 0xFF);
    }
    if (std::signbit(value)) {
        bytes[5] |= kSignBit;
    }
    return bytes;
}

void loadSettings(SettingsRecord& lastInput) {
    if (!settingsFilePresent()) {
        return;
    }
    FileDescriptor file = openSettingsForUpdate();
    const RecordBytes bytes = readFirstRecord(file);
    closeChecked(file, kDiskReadError, kReadFailure);
    lastInput = decodeRecord(bytes);
}

void saveSettings(const SettingsRecord& lastInput) {
    // Encoded first: a value that cannot be stored must not cost the old file.
    const RecordBytes bytes = encodeRecord(lastInput);
    checkWorkingDirectoryExists();
    const std::string target = settingsFileTarget();
    checkExistingFileWritable(target);
    TemporaryFile temporary(target);
    if (auto file = createTemporary(temporary, replacementMode(target))) {
        replaceThroughTemporary(temporary, *file, target, bytes);
        return;
    }
    const int cause = errno;
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        failDirectoryRefusesFile(target, cause);
    }
    overwriteInPlace(target, bytes);
}

}  // namespace zel
