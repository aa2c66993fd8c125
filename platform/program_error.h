#pragma once
// The one way a run ends early: a ProgramError, thrown from wherever the run cannot go on and
// caught once, in main(), which gives the terminal back, reports the error and exits with the
// code its category has in one table.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zel {

enum class ErrorCategory : std::uint8_t {
    Ended,       // a normal end from inside the run: "ВЫХОД", Esc during the analysis
    Failed,      // the design cannot be computed, the graphics failed, a value does not fit
    Internal,    // a fault of the program itself
    Refused,     // wrong arguments, or a value a command refuses
    NoTerminal,  // standard input or output is not a terminal, TERM unknown or unusable
    HungUp,      // the terminal was closed under a program that ignores SIGHUP
    // Run-time errors: a failed file operation or computation, reported with its number.
    FileNotFound,
    PathNotFound,
    AccessDenied,
    DiskReadError,
    DiskWriteError,
    FileNotOpen,
    RangeCheckError,
    FloatingPointOverflow,
    InvalidFloatingPointOperation,
};

// What main() exits with for an error of this category.
int exitCodeOf(ErrorCategory category);
// The N of "Ошибка выполнения N", 0 for a category that is not a run-time error.
int runTimeNumberOf(ErrorCategory category);

// what() is the message: one line without its newline, or empty when there is nothing to say
// (the screen has said it). For a run-time error `fileName` is the file concerned and `reason`
// the system's own explanation, each empty when there is none.
struct ProgramError : std::runtime_error {
    ProgramError(ErrorCategory kind, std::string message, std::string file = {},
                 std::string why = {});
    ErrorCategory category;
    std::string fileName;
    std::string reason;
};

[[noreturn]] void endProgram(ErrorCategory category, std::string message = {});

// A working directory deleted under the running program: every name in it is "not found",
// though no file is missing.
bool workingDirectoryGone();

// The run-time error of a failed file operation's errno value; `fallback` is used for errors
// without a category of their own (read or write failures). A missing name in a deleted
// working directory is path not found, not file not found.
ErrorCategory runTimeErrorForErrno(int errnoValue, ErrorCategory fallback);

// The report of a run-time error (UTF-8, one line ending in '\n').
std::string describeRunTimeError(const ProgramError& error);

}  // namespace zel
