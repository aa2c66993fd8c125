// Starting the program: its arguments, a missing terminal, the first screen in terminals of
// every size.
#include <signal.h>
#include <termios.h>

#include <fstream>

#include "platform/program_error.h"

#include "tests/e2e/pty_terminal.h"

namespace zel::e2e {
namespace {

constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kBlack = 0;
constexpr int kYellow = 14;

TEST(Arguments, HelpAndVersionPrintAndExitZero) {
    const PlainRun help = runWithoutTerminal({"--help"});
    EXPECT_TRUE(help.status.exitedWith(0)) << describe(help.status);
    EXPECT_NE(help.out.find("zelmorin"), std::string::npos) << help.out;

    const PlainRun version = runWithoutTerminal({"--version"});
    EXPECT_TRUE(version.status.exitedWith(0)) << describe(version.status);
    EXPECT_EQ(version.out.rfind("zelmorin ", 0), 0u) << version.out;
}

// Each exit code the program can end with is explained on a line of its own.
TEST(Arguments, HelpExplainsEveryExitCode) {
    const PlainRun help = runWithoutTerminal({"--help"});
    for (const int code :
         {0, 1, 2, 128 + SIGHUP, exitCodeOf(ErrorCategory::FileNotFound),
          exitCodeOf(ErrorCategory::PathNotFound), exitCodeOf(ErrorCategory::AccessDenied),
          exitCodeOf(ErrorCategory::DiskReadError), exitCodeOf(ErrorCategory::DiskWriteError),
          exitCodeOf(ErrorCategory::FileNotOpen), exitCodeOf(ErrorCategory::RangeCheckError),
          exitCodeOf(ErrorCategory::FloatingPointOverflow),
          exitCodeOf(ErrorCategory::InvalidFloatingPointOperation)}) {
        const std::string entry = "\n  " + std::to_string(code) + " ";
        EXPECT_NE(help.out.find(entry), std::string::npos) << code << "\n" << help.out;
    }
}

TEST(Arguments, AnythingElseIsRefusedWithTheUsage) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--frobnicate"}, {"extra"}, {"--help", "--version"}}) {
        const PlainRun run = runWithoutTerminal(arguments);
        EXPECT_TRUE(run.status.exitedWith(2)) << arguments[0] << ": " << describe(run.status);
        EXPECT_NE(run.err.find("zelmorin"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

// Standard input from a file or a pipe, output into a pipe: a clear message and not one
// escape sequence, so a redirected run cannot fill a file with terminal codes.
TEST(NoTerminal, RefusesWithAMessageAndWritesNoEscapeSequence) {
    for (const char* input : {"/dev/null", "/dev/zero"}) {
        const PlainRun run = runWithoutTerminal({}, input);
        EXPECT_TRUE(run.status.exitedWith(2)) << input << ": " << describe(run.status);
        EXPECT_NE(run.err.find("терминал"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << input;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << input;
    }
}

// A terminal type without a description, or one that cannot place the cursor, cannot be
// driven: a message, no escape sequence, the modes untouched.
TEST(NoTerminal, AnUnusableTerminalTypeIsRefusedCleanly) {
    for (const char* type : {"no-such-terminal", "dumb"}) {
        PtyTerminal term(PtyOptions().withEnvironment("TERM", type));
        const ExitStatus status = term.waitForExit();
        EXPECT_TRUE(status.exitedWith(2)) << type << ": " << describe(status);
        EXPECT_NE(term.output().find(std::string("TERM=") + type), std::string::npos)
            << term.output();
        EXPECT_EQ(term.output().find('\x1b'), std::string::npos) << term.output();
        EXPECT_NE(term.modes().c_lflag & ICANON, 0u) << type;
    }
}

// The filter-kind menu: cyan screen; a yellow-on-red box at columns 6..18, rows 6..13 with
// the title at (7, 7); a black shadow one column right and one row down; "ФНЧ" highlighted.
void expectFilterKindMenuAt(const PtyTerminal& term, int left, int top) {
    auto at = [&](int column, int row) { return std::pair{left + column, top + row}; };
    const auto [titleColumn, titleRow] = at(7, 7);
    EXPECT_EQ(term.text(titleColumn, titleRow, 11), "ТИП ФИЛЬТРА");
    EXPECT_EQ(term.foreground(titleColumn, titleRow), kYellow);
    EXPECT_EQ(term.background(titleColumn, titleRow), kRed);
    const auto [cornerColumn, cornerRow] = at(6, 6);
    EXPECT_EQ(term.character(cornerColumn, cornerRow), U'┌');
    const auto [lastColumn, lastRow] = at(18, 13);
    EXPECT_EQ(term.character(lastColumn, lastRow), U'┘');
    const auto [itemColumn, itemRow] = at(7, 9);
    EXPECT_EQ(term.text(itemColumn, itemRow, 11), "   ФНЧ     ");
    EXPECT_EQ(term.foreground(itemColumn, itemRow), kYellow);
    EXPECT_EQ(term.background(itemColumn, itemRow), kBlack);
    for (const auto& [column, row] : {at(19, 7), at(19, 14), at(7, 14)}) {
        EXPECT_EQ(term.background(column, row), kBlack) << column << "," << row;
    }
    for (const auto& [column, row] : {at(1, 1), at(80, 1), at(1, 25), at(80, 25), at(20, 7)}) {
        EXPECT_EQ(term.background(column, row), kCyan) << column << "," << row;
    }
}

TEST(FirstScreen, FilterKindMenuFillsAnExactTerminal) {
    PtyTerminal term;
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    expectFilterKindMenuAt(term, 0, 0);
    EXPECT_TRUE(term.alternateScreen());
}

TEST(FirstScreen, ArrowKeysMoveTheHighlight) {
    PtyTerminal term;
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    term.pressDown();
    ASSERT_TRUE(term.waitUntil([&] { return term.background(7, 10) == kBlack; },
                               "the highlight on the second item"));
    EXPECT_EQ(term.background(7, 9), kRed);
    term.pressUp();
    ASSERT_TRUE(term.waitUntil([&] { return term.background(7, 9) == kBlack; },
                               "the highlight back on the first item"));
}

TEST(FirstScreen, CentredInALargerTerminalAndAfterAResize) {
    PtyTerminal term(PtyOptions().withSize(100, 30));
    ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА"));
    // (100 - 80) / 2 = 10 columns and (30 - 25) / 2 = 2 rows before the screen.
    expectFilterKindMenuAt(term, 10, 2);
    for (const auto& [column, row] :
         std::initializer_list<std::pair<int, int>>{{10, 3}, {91, 3}, {11, 2}, {90, 28}}) {
        EXPECT_NE(term.background(column, row), kCyan) << column << "," << row;
    }

    term.resize(120, 40);
    ASSERT_TRUE(term.waitForTextAt(7 + 7, "ТИП ФИЛЬТРА"));
    expectFilterKindMenuAt(term, 20, 7);
}

TEST(SmallTerminal, ShowsTheNoticeUntilTheWindowIsLargeEnough) {
    PtyTerminal term(PtyOptions().withSize(70, 20));
    ASSERT_TRUE(term.waitForText("слишком мало"));
    EXPECT_TRUE(term.waitForText("80×25"));
    EXPECT_TRUE(term.waitForText("70×20"));
    EXPECT_FALSE(term.cursorVisible());

    // Keys typed meanwhile are not the program's: the menu still waits on its first item.
    term.pressDown();
    term.pressEnter();
    term.settle();

    term.resize(80, 25);
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    expectFilterKindMenuAt(term, 0, 0);
    EXPECT_EQ(term.screenText().find("слишком мало"), std::string::npos);
}

// Most terminal windows open at 80x24: asked to grow, one that can shows the screen without a
// notice, and every way out asks it back to its own size.
TEST(SmallTerminal, AWindowThatCanGrowIsAskedToAndGetsItsSizeBackAtTheEnd) {
    struct Ending {
        const char* name;
        bool bySignal;
    };
    for (const Ending& ending : {Ending{"SIGTERM", true}, Ending{"run-time error", false}}) {
        TempDir directory;
        if (!ending.bySignal) {
            std::ofstream(directory.path() / "daduv1.ini", std::ios::binary) << "short";
        }
        PtyTerminal term(
            PtyOptions().withSize(80, 24).withWorkDir(directory.path()).followingSizeRequests());
        if (ending.bySignal) {
            ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
            EXPECT_EQ(term.rows(), 25);
            expectFilterKindMenuAt(term, 0, 0);
            EXPECT_EQ(term.screenText().find("слишком мало"), std::string::npos);
            term.sendSignal(SIGTERM);
        }
        const ExitStatus status = term.waitForExit();
        EXPECT_TRUE(ending.bySignal ? status.killedBy(SIGTERM) : status.exitedWith(100))
            << ending.name << ": " << describe(status);
        EXPECT_EQ(std::pair(term.columns(), term.rows()), std::pair(80, 24)) << ending.name;
    }
}

// A window that ignores the request keeps its size: the notice shows, and nothing else
// changes.
TEST(SmallTerminal, AWindowThatDoesNotGrowShowsTheNotice) {
    PtyTerminal term(PtyOptions().withSize(80, 24));
    ASSERT_TRUE(term.waitForText("80×24"));
    EXPECT_NE(term.output().find("\x1b[8;25;80t"), std::string::npos);
    term.resize(80, 25);
    EXPECT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
}

TEST(SmallTerminal, ShrinkingShowsTheNoticeAndGrowingBringsTheScreenBack) {
    PtyTerminal term;
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    term.resize(79, 25);
    ASSERT_TRUE(term.waitForText("79×25"));
    term.resize(80, 24);
    ASSERT_TRUE(term.waitForText("80×24"));
    term.resize(80, 25);
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    expectFilterKindMenuAt(term, 0, 0);
}

TEST(SmallTerminal, TheNoticeIsWrappedToANarrowWindow) {
    PtyTerminal term(PtyOptions().withSize(30, 10));
    ASSERT_TRUE(term.waitForText("слишком мало"));
    EXPECT_TRUE(term.waitForText("30×10"));
}

// Outside the screen and in the notice: the default pair, light grey on black.
TEST(Colours, TheDefaultPairIsLightGreyOnBlack) {
    PtyTerminal term(PtyOptions().withSize(60, 20));
    ASSERT_TRUE(term.waitForText("слишком мало"));
    const auto noticeRow = [&] {
        for (int row = 1; row <= term.rows(); ++row) {
            if (term.rowText(row).find("слишком мало") != std::string::npos) {
                return row;
            }
        }
        return 0;
    }();
    const int column = static_cast<int>(term.rowText(noticeRow).find_first_not_of(' ')) + 1;
    EXPECT_EQ(term.foreground(column, noticeRow), 7);
    EXPECT_EQ(term.background(column, noticeRow), kBlack);
    EXPECT_EQ(term.background(1, 1), kBlack);
}

// TERM=xterm has 8 colours and 64 pairs: yellow is bold brown (ANSI 3), red is ANSI 1 and
// cyan ANSI 6.
TEST(Colours, EightColourTerminalsGetAnsiColoursAndBold) {
    PtyTerminal term(PtyOptions().withEnvironment("TERM", "xterm"));
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    EXPECT_EQ(term.foregroundIndex(7, 7), 3);
    EXPECT_TRUE(term.bold(7, 7));
    EXPECT_EQ(term.backgroundIndex(7, 7), 1);
    EXPECT_EQ(term.backgroundIndex(30, 20), 6);
    EXPECT_EQ(term.backgroundIndex(7, 9), 0);  // the highlighted item: yellow on black
    EXPECT_TRUE(term.bold(7, 9));
}

}  // namespace
}  // namespace zel::e2e
