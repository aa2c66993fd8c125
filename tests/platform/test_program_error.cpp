// The exit code and the run-time error number of each way a run ends early.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/program_error.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

// The codes the guide lists, one row per category.
TEST(ErrorCategoryTable, EachCategoryHasTheExitCodeAndNumberTheGuideLists) {
    struct Case {
        ErrorCategory category;
        int exitCode;
        int runTimeNumber;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        EXPECT_EQ(exitCodeOf(c.category), c.exitCode) << int(c.category);
        EXPECT_EQ(runTimeNumberOf(c.category), c.runTimeNumber) << int(c.category);
    }
}

// An exit code tells one thing: two categories share one only where the guide lists them
// together (1: failed or internal; 2: wrong arguments or no terminal), never a run-time error
// and another category.
TEST(ErrorCategoryTable, NoRunTimeErrorSharesAnExitCodeWithAnotherCategory) {
    const int last = static_cast<int>(ErrorCategory::InvalidFloatingPointOperation);
    for (int a = 0; a <= last; ++a) {
        for (int b = a + 1; b <= last; ++b) {
            const auto first = static_cast<ErrorCategory>(a);
            const auto second = static_cast<ErrorCategory>(b);
            if (runTimeNumberOf(first) != 0 || runTimeNumberOf(second) != 0) {
                EXPECT_NE(exitCodeOf(first), exitCodeOf(second)) << a << " and " << b;
            }
        }
    }
}

// The report names the number, the file and the system's reason, each only when there is one.
TEST(RunTimeErrorReport, NamesTheNumberTheFileAndTheReason) {
    EXPECT_EQ(describeRunTimeError(ProgramError(ErrorCategory::AccessDenied,
                                                "файл настроек не открывается", "daduv1.ini",
                                                "Permission denied")),
              "Ошибка выполнения 5: файл настроек не открывается (файл daduv1.ini): Permission "
              "denied\n");
    EXPECT_EQ(describeRunTimeError(
                  ProgramError(ErrorCategory::RangeCheckError, "выход за границы диапазона")),
              "Ошибка выполнения 201: выход за границы диапазона\n");
}

TEST(RunTimeCodeForErrno, RunTimeNumbersAndTheFallback) {
    struct Case {
        int errnoValue;
        ErrorCategory code;
    };
    for (const Case& c :
         {Case{ENOENT, ErrorCategory::FileNotFound}, Case{ENOTDIR, ErrorCategory::PathNotFound},
          Case{EACCES, ErrorCategory::AccessDenied}, Case{EROFS, ErrorCategory::AccessDenied},
          Case{EIO, ErrorCategory::DiskWriteError}, Case{ENOSPC, ErrorCategory::DiskWriteError}}) {
        EXPECT_EQ(runTimeErrorForErrno(c.errnoValue, ErrorCategory::DiskWriteError), c.code)
            << c.errnoValue;
    }
}

// Deleted under the program, the working directory turns every name into "not found": that
// is path not found, and not the 2 a missing terminal ends with too.
TEST(RunTimeCodeForErrno, AMissingNameInADeletedWorkingDirectoryIsPathNotFound) {
    const fs::path home = fs::current_path();
    std::string pattern = ::testing::TempDir() + "zel-gone-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fs::current_path(pattern);
    EXPECT_FALSE(workingDirectoryGone());
    fs::remove(pattern);
    EXPECT_TRUE(workingDirectoryGone());
    const ErrorCategory code = runTimeErrorForErrno(ENOENT, ErrorCategory::DiskReadError);
    fs::current_path(home);
    EXPECT_EQ(code, ErrorCategory::PathNotFound);
    EXPECT_FALSE(workingDirectoryGone());
}

}  // namespace
}  // namespace zel
