#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/plain_file.h"
#include "platform/program_error.h"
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

[[noreturn]] void failFloatingPointOverflow() {
    throw ProgramError(ErrorCategory::FloatingPointOverflow,
                       "переполнение при операции с плавающей точкой");
}

[[noreturn]] void failFileOperation(ErrorCategory code, const char* what, const char* reason) {
    throw ProgramError(code, what, kSettingsFileName, reason);
}

// A system call failed for `cause`, its errno.
[[noreturn]] void failSystemCall(ErrorCategory fallbackCode, const char* what, int cause) {
    failFileOperation(runTimeErrorForErrno(cause, fallbackCode), what, std::strerror(cause));
}

constexpr const char* kOpenFailure = "файл настроек не открывается";
constexpr const char* kReadFailure = "ошибка чтения файла настроек";
constexpr const char* kWriteFailure = "ошибка записи файла настроек";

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

// Opened for reading and writing, so a read-only file is refused; only a plain file is
// accepted.
FileDescriptor openSettingsForUpdate() {
    OpenedFile opened = openWithoutBlocking(kSettingsFileName, O_RDWR);
    if (opened.error != 0) {
        failSystemCall(ErrorCategory::DiskReadError, kOpenFailure, opened.error);
    }
    if (opened.kind != FileKind::Plain) {
        failFileOperation(ErrorCategory::AccessDenied, kOpenFailure, "это не обычный файл");
    }
    return std::move(opened.file);
}

RecordBytes readFirstRecord(const FileDescriptor& file) {
    RecordBytes bytes{};
    const ssize_t got = readUpTo(file.get(), reinterpret_cast<char*>(bytes.data()), bytes.size());
    if (got < 0) {
        failSystemCall(ErrorCategory::DiskReadError, kReadFailure, errno);
    }
    if (static_cast<std::size_t>(got) < bytes.size()) {
        failFileOperation(ErrorCategory::DiskReadError, kReadFailure, "файл короче 72 байт");
    }
    return bytes;
}

void closeChecked(FileDescriptor& file) {
    if (::close(file.release()) != 0) {
        failSystemCall(ErrorCategory::DiskReadError, kReadFailure, errno);
    }
}

// ---- saving --------------------------------------------------------------------------------

// The settings file is only ever a plain file. Where the directory takes no new file, or the
// disk is full, the existing file is rewritten in place: the design is not lost for want of
// room for a copy.
ReplacementRules settingsFileRules() {
    ReplacementRules rules{{kSettingsFileName, kOpenFailure, kWriteFailure, "файл настроек"}};
    rules.nonRegularWrittenInPlace = false;
    rules.rewriteWhenNoRoom = true;
    return rules;
}

}  // namespace

double decodeReal6(const Real6& bytes) {
    const int biasedExponent = bytes[0];
    if (biasedExponent == 0) {
        return 0.0;
    }
    std::uint64_t fraction = bytes[5] & kHighFractionBits;
    for (std::size_t i = 4; i >= 1; --i) {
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
    for (std::size_t i = 1; i <= 5; ++i) {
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
    closeChecked(file);
    lastInput = decodeRecord(bytes);
}

void saveSettings(const SettingsRecord& lastInput) {
    // Encoded first: a value that cannot be stored must not cost the old file.
    const RecordBytes bytes = encodeRecord(lastInput);
    FileReplacement file(kSettingsFileName, settingsFileRules());
    file.prepare(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    file.commit();
}

}  // namespace zel
