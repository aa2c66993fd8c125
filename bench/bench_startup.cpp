// Start-up to the first visible title: the real program in a pseudo-terminal of 80x25, from
// its start until the first bytes of the title picture arrive. The terminal here answers the
// queries as a kitty terminal would, or answers nothing (then the program waits out its
// query timeout and shows the title in symbols).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path workDirectory() {
    static const std::filesystem::path directory = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zelmorin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        for (const char* font : {"trip.chr", "litt.chr", "sans.chr", "goth.chr"}) {
            std::filesystem::copy_file(std::filesystem::path(ZEL_FONT_DIR) / font,
                                       std::filesystem::path(pattern) / font);
        }
        return std::filesystem::path(pattern);
    }();
    return directory;
}

pid_t startProgram(int& master) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        if (chdir(workDirectory().c_str()) != 0) {
            _exit(127);
        }
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        execl(ZEL_BINARY, ZEL_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Reads what the program writes until `marker` has come; answers its queries when asked to.
void awaitTitle(int master, bool answer, const std::string& marker) {
    std::string output;
    bool answered = false;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (output.find(marker) == std::string::npos && Clock::now() < deadline) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
        if (answer && !answered && output.find("\x1b[c") != std::string::npos) {
            const std::string replies =
                "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[4;400;640t\x1b[?62;22c";
            answered = write(master, replies.data(), replies.size()) > 0;
        }
    }
    if (output.find(marker) == std::string::npos) {
        std::abort();  // the title never came: the figure would mean nothing
    }
}

void stopProgram(pid_t child, int master) {
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
}

void BM_StartUpToTitle(benchmark::State& state) {
    const bool answer = state.range(0) != 0;
    // A kitty image for the terminal that answers; symbols (their colour codes) otherwise.
    const std::string marker = answer ? "\x1b_Ga=T" : "\x1b[0;38;5;";
    workDirectory();
    for (auto _ : state) {
        int master = -1;
        const Clock::time_point start = Clock::now();
        const pid_t child = startProgram(master);
        awaitTitle(master, answer, marker);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        stopProgram(child, master);
    }
}
BENCHMARK(BM_StartUpToTitle)
    ->ArgName("answers")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
