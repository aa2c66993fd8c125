/*
 * Reads a whole file into a string through one descriptor, checking its kind before the first read
 * and its size as the bytes arrive.
 */
#include "headless/bounded_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "headless/report_numbers.h"
#include "platform/plain_file.h"
#include "platform/program_error.h"

namespace zel {

std::string readBoundedFile(const std::string& path, const BoundedRead& rules) {
    const OpenedFile opened = openWithoutBlocking(path.c_str(), O_RDONLY);
    if (opened.error != 0) {
        throw ProgramError(runTimeErrorForErrno(opened.error, ErrorCategory::DiskReadError),
                           rules.openFailure, path, std::strerror(opened.error));
    }
    if (const char* reason = notPlainFileReason(opened.kind)) {
        throw ProgramError(ErrorCategory::AccessDenied, rules.openFailure, path, reason);
    }
    std::string text;
    // The size at opening only sizes the buffer, capped at one byte past the limit; the limit
    // itself is enforced on bytes read.
    text.reserve(static_cast<std::size_t>(
        std::min<off_t>(opened.size, static_cast<off_t>(rules.largestBytes) + 1)));
    char piece[1 << 16];
    // Starting at 1 lets the loop begin; at end of file got is 0, so the last pass appends nothing
    // and ends it.
    for (ssize_t got = 1; got > 0;) {
        got = readUpTo(opened.file.get(), piece, sizeof piece);
        if (got < 0) {
            throw ProgramError(ErrorCategory::DiskReadError, rules.readFailure, path,
                               std::strerror(errno));
        }
        text.append(piece, static_cast<std::size_t>(got));
        // A file of exactly largestBytes passes.
        if (text.size() > rules.largestBytes) {
            throw ProgramError{ErrorCategory::Refused,
                               withoutControls(std::string(rules.option) + ": " + path + ": " +
                                               std::string(rules.tooLarge))};
        }
    }
    return text;
}

}  // namespace zel
