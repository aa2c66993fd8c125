#include "platform/program_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

namespace zel {
namespace {

struct CategoryRule {
    ErrorCategory category;
    int exitCode;
    int runTimeNumber;  // 0: not a run-time error
};

// The exit codes the guide lists; a run-time error exits with its number, but for a file not
// found: its number 2 is the exit code of wrong arguments, so it exits 66 (EX_NOINPUT of
// sysexits.h) and a script can tell the two apart.
constexpr CategoryRule kRules[] = {
    {ErrorCategory::Ended, 0, 0},
    {ErrorCategory::Failed, 1, 0},
    {ErrorCategory::Internal, 1, 0},
    {ErrorCategory::Refused, 2, 0},
    {ErrorCategory::NoTerminal, 2, 0},
    {ErrorCategory::HungUp, 129, 0},
    {ErrorCategory::FileNotFound, 66, 2},
    {ErrorCategory::PathNotFound, 3, 3},
    {ErrorCategory::AccessDenied, 5, 5},
    {ErrorCategory::DiskReadError, 100, 100},
    {ErrorCategory::DiskWriteError, 101, 101},
    {ErrorCategory::FileNotOpen, 103, 103},
    {ErrorCategory::RangeCheckError, 201, 201},
    {ErrorCategory::FloatingPointOverflow, 205, 205},
    {ErrorCategory::InvalidFloatingPointOperation, 207, 207},
};

// The table is in the order of the categories, so that a category is its own row's index.
constexpr bool inCategoryOrder() {
    for (std::size_t row = 0; row < std::size(kRules); ++row) {
        if (static_cast<std::size_t>(kRules[row].category) != row) {
            return false;
        }
    }
    return true;
}
static_assert(inCategoryOrder());
static_assert(std::size(kRules) ==
              static_cast<std::size_t>(ErrorCategory::InvalidFloatingPointOperation) + 1);

const CategoryRule& ruleOf(ErrorCategory category) {
    return kRules[static_cast<std::size_t>(category)];
}

}  // namespace

int exitCodeOf(ErrorCategory category) {
    return ruleOf(category).exitCode;
}

int runTimeNumberOf(ErrorCategory category) {
    return ruleOf(category).runTimeNumber;
}

ProgramError::ProgramError(ErrorCategory kind, std::string message, std::string file,
                           std::string why)
    : std::runtime_error(std::move(message)),
      category(kind),
      fileName(std::move(file)),
      reason(std::move(why)) {}

void endProgram(ErrorCategory category, std::string message) {
    throw ProgramError(category, std::move(message));
}

bool workingDirectoryGone() {
    struct stat info {};
    return ::stat(".", &info) != 0 || info.st_nlink == 0;
}

ErrorCategory runTimeErrorForErrno(int errnoValue, ErrorCategory fallback) {
    switch (errnoValue) {
        case ENOENT:
            return workingDirectoryGone() ? ErrorCategory::PathNotFound
                                          : ErrorCategory::FileNotFound;
        case ENOTDIR:
            return ErrorCategory::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ErrorCategory::AccessDenied;
        default:
            return fallback;
    }
}

std::string describeRunTimeError(const ProgramError& error) {
    std::string text = "Ошибка выполнения " + std::to_string(runTimeNumberOf(error.category)) +
                       ": " + error.what();
    if (!error.fileName.empty()) {
        text += " (файл " + error.fileName + ")";
    }
    if (!error.reason.empty()) {
        text += ": " + error.reason;
    }
    return text + "\n";
}

}  // namespace zel
