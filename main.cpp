// Wires the program to the real terminal and turns every way out into an exit code.
#include <cstdio>
#include <cstring>

#include "app/driver.h"
#include "platform/console.h"
#include "platform/runtime_error.h"
#include "platform/terminal/terminal_device.h"

namespace {

constexpr const char* kUsage =
    "Использование: zelmorin [--help | --version]\n"
    "Проектирование рекурсивных цифровых фильтров и анализ их реализации\n"
    "в арифметике с фиксированной точкой. Запускается в текущем каталоге,\n"
    "где лежат файлы шрифтов и файл настроек daduv1.ini.\n";

int runWithTerminal() {
    auto terminal = zel::openTerminalDevice();
    zel::attachDevice(*terminal);
    int exitCode = 0;
    try {
        exitCode = zel::runProgram();
    } catch (const zel::ProgramExit& exit) {
        exitCode = exit.code;
    } catch (const zel::RunTimeError& error) {
        zel::restoreTerminal();
        std::fputs(zel::describeRunTimeError(error).c_str(), stderr);
        return error.code;
    }
    zel::restoreTerminal();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zelmorin %s\n", ZEL_VERSION);
        return 0;
    }
    if (argc != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return runWithTerminal();
    } catch (const zel::NotATerminal& error) {
        std::fprintf(stderr, "zelmorin: %s\n", error.what());
        return 2;
    }
}
