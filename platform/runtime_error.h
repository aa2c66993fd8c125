#pragma once
// How the program ends from deep inside a stage: both are thrown and caught by main(), which
// restores the terminal first and then reports and exits.
#include <stdexcept>
#include <string>

namespace zel {

// Run-time error numbers, so that the exit code tells what went wrong.
enum RunTimeErrorCode : int {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kAccessDenied = 5,
    kDiskReadError = 100,
    kDiskWriteError = 101,
    kFileNotOpen = 103,
    kRangeCheckError = 201,
    kFloatingPointOverflow = 205,
    kInvalidFloatingPointOperation = 207,
};

// A fatal run-time error: reported in Russian on the restored terminal, exit code = code.
struct RunTimeError : std::runtime_error {
    RunTimeError(int errorCode, std::string what, std::string file = {}, std::string reason = {});
    int code;
    std::string fileName;  // the file concerned, empty when none
    std::string reason;    // the system's own explanation, empty when none
};

// The program ends normally with this exit code (Esc in the analysis, a failure box, ...).
// `message`, when not empty, is printed once the terminal has been given back, so that a
// reason written on the program's own screen is still read.
struct ProgramExit {
    int code;
    std::string message = {};
};

[[noreturn]] void endProgram(int exitCode, std::string message = {});

// A working directory deleted under the running program: every name in it is "not found",
// though no file is missing.
bool workingDirectoryGone();

// Maps an errno value of a failed file operation to a run-time error number; `fallback` is
// used for errors without a number of their own (read or write failures). A missing
// name in a deleted working directory is path not found (3), not file not found (2, which is
// also the exit code of a missing terminal).
int runTimeCodeForErrno(int errnoValue, int fallback);

// The text main() prints for a run-time error (UTF-8, one or two lines, ending in '\n').
std::string describeRunTimeError(const RunTimeError& error);

}  // namespace zel
