#pragma once
// Files the program makes (reports, pictures) arrive whole or not at all: written to a
// temporary file beside the target and renamed over it, so a failed run leaves nothing
// partial behind.
#include <string>
#include <string_view>

namespace zel {

// Throws RunTimeError (with the file name and the system's reason) when the file cannot be
// written; the temporary file is removed then.
void writeFileWhole(const std::string& path, std::string_view contents);

// Writes all of `bytes` to a file descriptor, going on where a signal interrupted the write;
// false when it takes no more.
bool writeAll(int fd, std::string_view bytes);

}  // namespace zel
