#pragma once
// Runs the real binary with arguments and collects what it writes and how it ends.
#include <string>
#include <vector>

namespace zel {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `zelmorin` with these arguments, in the directory `workDir` (created when missing); the
// built program, or the copy of it at `program`.
CommandResult runZelmorin(const std::vector<std::string>& arguments,
                          const std::string& workDir = "", const std::string& program = "");

// The argument vector of execv and posix_spawn over `line` (program first), ending in null;
// it points into `line`, which must outlive it.
std::vector<char*> argumentVector(std::vector<std::string>& line);

// A fresh empty directory for one test.
std::string freshDirectory(const std::string& name);

std::string readFile(const std::string& path);

// The names in a directory, sorted.
std::vector<std::string> directoryEntries(const std::string& path);

}  // namespace zel
