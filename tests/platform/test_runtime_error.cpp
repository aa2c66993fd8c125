// Run-time error numbers for failed file operations.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/runtime_error.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

TEST(RunTimeCodeForErrno, RunTimeNumbersAndTheFallback) {
    struct Case {
        int errnoValue;
        int code;
    };
    for (const Case& c :
         {Case{ENOENT, kFileNotFound}, Case{ENOTDIR, kPathNotFound}, Case{EACCES, kAccessDenied},
          Case{EROFS, kAccessDenied}, Case{EIO, kDiskWriteError}, Case{ENOSPC, kDiskWriteError}}) {
        EXPECT_EQ(runTimeCodeForErrno(c.errnoValue, kDiskWriteError), c.code) << c.errnoValue;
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
    const int code = runTimeCodeForErrno(ENOENT, kDiskReadError);
    fs::current_path(home);
    EXPECT_EQ(code, kPathNotFound);
    EXPECT_FALSE(workingDirectoryGone());
}

}  // namespace
}  // namespace zel
