// Wires the program to the real terminal and turns every way out into an exit code.
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/driver.h"
#include "fixedpoint/wavefront_kernel.h"
#include "headless/design_command.h"
#include "headless/explore_command.h"
#include "headless/report_numbers.h"
#include "headless/simulate_command.h"
#include "platform/console.h"
#include "platform/program_error.h"
#include "platform/stroke_font.h"
#include "platform/terminal/terminal_device.h"

namespace {

constexpr const char* kUsage =
    "Использование: zelmorin [--help | --version]\n"
    "       zelmorin design ПАРАМЕТРЫ  (без диалогов; zelmorin design --help)\n"
    "       zelmorin analyse --sos ФАЙЛ ...  (каскад из другой программы)\n"
    "       zelmorin explore ...  (самые короткие слова, выполняющие маску)\n"
    "       zelmorin simulate ...  (выходные отсчеты каскада для сравнения с аппаратурой)\n"
    "Проектирование рекурсивных цифровых фильтров и анализ их реализации\n"
    "в арифметике с фиксированной точкой. Файл настроек daduv1.ini - в текущем\n"
    "каталоге. Файлы шрифтов *.chr ищутся в текущем каталоге, рядом с программой,\n"
    "в ../share/zelmorin от ее каталога, затем в zelmorin/ каждого каталога\n"
    "$XDG_DATA_DIRS (/usr/local/share:/usr/share, если не задан).\n"
    "\n"
    "Коды завершения:\n"
    "  0    работа окончена (ВЫХОД, Esc во время анализа, --help, --version)\n"
    "  1    расчет невозможен (сообщение корневого решателя), ошибка графики,\n"
    "       внутренняя ошибка\n"
    "  2    неверные аргументы; ввод или вывод не терминал; TERM не годится\n"
    "  129  терминал закрыт (сигнал SIGHUP)\n"
    "Ошибки выполнения (сообщение в stderr), код завершения - номер ошибки:\n"
    "  66   файл не найден (ошибка выполнения 2: код 2 занят неверными аргументами)\n"
    "  3    путь не найден (в том числе удален рабочий каталог)\n"
    "  5    доступ запрещен\n"
    "  100  ошибка чтения файла\n"
    "  101  ошибка записи файла\n"
    "  103  файл не открыт\n"
    "  201  выход за границы диапазона\n"
    "  205  переполнение с плавающей точкой\n"
    "  207  недопустимая операция с плавающей точкой\n"
    "Прерывание сигналом (Ctrl-C, SIGTERM, ...) восстанавливает терминал и\n"
    "завершает программу этим сигналом.\n";

// What this build can do on this machine: the instruction set of the sweep engine's lanes it
// picked for this processor, the forms it can show pictures in, the tone's sound system.
std::string capabilities() {
    return std::string("движок: ") + zel::laneIsaName(zel::bestLaneIsa()) +
           "; картинки: kitty, sixel, символы; звук: ALSA";
}

// How a run's errors are told: the interactive program's messages are whole lines of its own; a
// headless command puts its name before each, and shows no control character of the file
// names a user gave it.
struct ErrorVoice {
    std::string prefix;
    bool userNamedFiles;
};

void report(const zel::ProgramError& error, const ErrorVoice& voice) {
    if (zel::runTimeNumberOf(error.category) != 0) {
        zel::ProgramError shown = error;
        if (voice.userNamedFiles) {
            shown = zel::ProgramError(error.category, zel::withoutControls(error.what()),
                                      zel::withoutControls(error.fileName), error.reason);
        }
        std::fputs(zel::describeRunTimeError(shown).c_str(), stderr);
    } else if (error.what()[0] != '\0') {
        std::fprintf(stderr, "%s%s\n", voice.prefix.c_str(), error.what());
    }
}

// Runs `program` and turns every way it can end into an exit code; `giveBack` runs first on
// each of them, so that reports land on a normal screen.
int exitCodeOf(const std::function<int()>& program, const std::function<void()>& giveBack,
               const ErrorVoice& voice) {
    try {
        const int exitCode = program();
        giveBack();
        return exitCode;
    } catch (const zel::ProgramError& error) {
        giveBack();
        report(error, voice);
        return zel::exitCodeOf(error.category);
    } catch (const std::exception& error) {
        giveBack();
        std::fprintf(stderr, "zelmorin: внутренняя ошибка: %s\n", error.what());
        return zel::exitCodeOf(zel::ErrorCategory::Internal);
    } catch (...) {
        giveBack();
        std::fputs("zelmorin: внутренняя ошибка\n", stderr);
        return zel::exitCodeOf(zel::ErrorCategory::Internal);
    }
}

// Runs the program on the terminal, given back before any ending is reported.
int runWithTerminal() {
    return exitCodeOf(
        [] {
            auto terminal = zel::openTerminalDevice();
            zel::attachDevice(*terminal);
            return zel::runProgram();
        },
        zel::restoreTerminal, {"", false});
}

// A headless run never touches the terminal, but may end the same ways as the program.
int runHeadless(zel::HeadlessCommand command, const std::vector<std::string>& arguments) {
    return exitCodeOf(
        [&] {
            switch (command) {
                case zel::HeadlessCommand::Explore:
                    return zel::runExploreCommand(arguments);
                case zel::HeadlessCommand::Simulate:
                    return zel::runSimulateCommand(arguments);
                default:
                    return zel::runDesignCommand(arguments, command);
            }
        },
        [] {}, {"zelmorin " + std::string(zel::commandName(command)) + ": ", true});
}

}  // namespace

int main(int argc, char** argv) {
    // Once, before anything can change what the running program's path resolves to.
    zel::setProgramDirectory(zel::executableDirectory());
    for (const zel::HeadlessCommand command :
         {zel::HeadlessCommand::Design, zel::HeadlessCommand::Analyse,
          zel::HeadlessCommand::Explore, zel::HeadlessCommand::Simulate}) {
        if (argc >= 2 && zel::commandName(command) == argv[1]) {
            return runHeadless(command, std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return zel::exitCodeOf(zel::ErrorCategory::Ended);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zelmorin %s\n%s\n", ZEL_VERSION, capabilities().c_str());
        return 0;
    }
    if (argc != 1) {
        std::fputs(kUsage, stderr);
        return zel::exitCodeOf(zel::ErrorCategory::Refused);
    }
    return runWithTerminal();
}
