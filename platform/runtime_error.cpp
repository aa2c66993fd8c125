/*
 * Turns failures into the two exceptions that end the program, choosing a run-time error number
 * from errno and building the text shown for it.
 */
#include "platform/runtime_error.h"

#include <sys/stat.h>

#include <cerrno>

namespace zel {

RunTimeError::RunTimeError(int errorCode, std::string what, std::string file, std::string why)
    : std::runtime_error(std::move(what)),
      code(errorCode),
      fileName(std::move(file)),
      reason(std::move(why)) {}

void endProgram(int exitCode, std::string message) {
    throw ProgramExit{exitCode, std::move(message)};
}

bool workingDirectoryGone() {
    struct stat info {};
    // A deleted directory that is still in use can answer stat, but with no links left.
    return ::stat(".", &info) != 0 || info.st_nlink == 0;
}

int runTimeCodeForErrno(int errnoValue, int fallback) {
    switch (errnoValue) {
        case ENOENT:
            return workingDirectoryGone() ? kPathNotFound : kFileNotFound;
        case ENOTDIR:
            return kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return kAccessDenied;
        // EIO or EMFILE, for example, ends up here, so the caller's fallback says whether reading
        // or writing failed.
        default:
            return fallback;
    }
}

std::string describeRunTimeError(const RunTimeError& error) {
    std::string text = "Ошибка выполнения " + std::to_string(error.code) + ": " + error.what();
    if (!error.fileName.empty()) {
        text += " (файл " + error.fileName + ")";
    }
    if (!error.reason.empty()) {
        text += ": " + error.reason;
    }
    return text + "\n";
}

}  // namespace zel
