/*
 * Starts a program in a test's directory, waits for it and returns its exit code with everything
 * it wrote. The output goes through two hidden files in that directory, which are read once the
 * child has ended and then removed. The directories share one root named by the process id, so
 * test processes running side by side keep apart.
 */
#include "tests/headless/command_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace zel {

namespace {

// The directories of one test process, removed when it ends.
struct ProcessDirectory {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zel-headless-" + std::to_string(::getpid()));
    ~ProcessDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string freshDirectory(const std::string& name) {
    // Made by the first call and destroyed at the normal end of the process, which removes every
    // test's directory with it.
    static const ProcessDirectory root;
    const auto dir = root.path / name;
    // A second call with the same name empties the directory, so nothing is left over from an
    // earlier run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> directoryEntries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<char*> argumentVector(std::vector<std::string>& line) {
    std::vector<char*> argv;
    for (std::string& argument : line) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return argv;
}

CommandResult runZelmorin(const std::vector<std::string>& arguments, const std::string& workDir,
                          const std::string& program) {
    const std::string dir = workDir.empty() ? freshDirectory("run") : workDir;
    const std::string outPath = dir + "/.stdout";
    const std::string errPath = dir + "/.stderr";
    std::vector<std::string> line{program.empty() ? ZEL_BINARY : program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argumentVector(line);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("posix_spawn failed");
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    CommandResult result;
    // A child ended by a signal gets 128 plus its number, as in a shell: signal 11 gives 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    // Removed so that a test listing the directory with directoryEntries sees only what the
    // program left there.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace zel
