#pragma once
// A file a command reads whole (a cascade, a stream of samples), read as the program's other
// files are and failing as they fail: a pipe or a device under the name is refused before
// anything is read, and no more than a piece past the limit is read (the file may grow).
#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

struct BoundedRead {
    std::string_view option;  // "--sos", which the refusals name
    const char* openFailure;  // "файл каскада --sos не открывается"
    const char* readFailure;  // "файл каскада --sos не читается"
    std::size_t largestBytes;
    std::string_view tooLarge;  // why a larger file is refused: "файл больше 16 МБ, ..."
};

// Throws ProgramError: the run-time error of a file that cannot be opened or read (a directory,
// a pipe or a device is access denied); Refused ("OPTION: FILE: tooLarge") past the limit.
std::string readBoundedFile(const std::string& path, const BoundedRead& rules);

}  // namespace zel
