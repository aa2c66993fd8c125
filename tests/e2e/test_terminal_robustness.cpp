// The real terminal under conditions a user meets now and then: bytes that are no character,
// flow-control keys, a terminal that stops reading, terminals without an alternate screen or
// with padding in their descriptions, and a size in the environment that is not the window's.
#include <signal.h>
#include <termios.h>

#include <fstream>
#include <thread>

#include "tests/e2e/pty_terminal.h"

namespace zel::e2e {
namespace {

// The low-pass dialog's first field (window column 41 of the window from column 8, row 11).
constexpr int kFieldColumn = 48;
constexpr int kFieldRow = 14;

[[nodiscard]] ::testing::AssertionResult openLowPassDialog(PtyTerminal& term) {
    if (auto menu = term.waitForTextAt(7, "ТИП ФИЛЬТРА"); !menu) {
        return menu;
    }
    term.pressEnter();
    return term.waitForTextAt(kFieldRow, "граничная пропускания");
}

[[nodiscard]] ::testing::AssertionResult fieldShows(PtyTerminal& term, const std::string& entry) {
    return term.waitUntil(
        [&] { return term.text(kFieldColumn, kFieldRow, static_cast<int>(entry.size())) == entry; },
        "\"" + entry + "\" in the field");
}

// A stray byte, a Cyrillic letter cut short, Alt+letter sent with the eighth bit set: each is
// dropped alone and the digits typed straight after it all arrive.
TEST(InvalidBytes, AreDroppedAloneAndTheFollowingKeysArrive) {
    PtyTerminal term;
    ASSERT_TRUE(openLowPassDialog(term));
    for (const char* invalid : {"\xff", "\xd0", "\xe1"}) {
        term.sendBytes(invalid);
        term.typeText("10");
    }
    ASSERT_TRUE(fieldShows(term, "101010"));
    term.pressEnter();
    EXPECT_TRUE(term.waitForTextAt(kFieldRow + 1, "граничная задержки"));
}

// Ctrl-S does not stop the output and Ctrl-Q is not needed: both are keys the program ignores.
TEST(FlowControl, CtrlSAndCtrlQAreOrdinaryIgnoredKeys) {
    PtyTerminal term;
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    term.pressCtrl('s');
    ASSERT_TRUE(openLowPassDialog(term));
    term.pressCtrl('q');
    term.typeText("8");
    EXPECT_TRUE(fieldShows(term, "8 "));
    term.sendSignal(SIGTERM);
    EXPECT_TRUE(term.waitForExit().killedBy(SIGTERM));
    EXPECT_NE(term.modes().c_iflag & IXON, 0u) << "flow control not given back";
}

// A terminal that reads nothing more fills up and the program's writes wait; a signal still
// ends it, and the modes come back even though the screen could not be restored.
TEST(StuckTerminal, ASignalStillEndsTheProgram) {
    PtyTerminal term;
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    // Every resize repaints the whole screen; nobody reads it.
    for (int i = 0; i < 60 && term.unreadOutput() < 60000; ++i) {
        term.resize(i % 2 == 0 ? 200 : 80, i % 2 == 0 ? 60 : 25);
        term.settle(0ms);
        std::this_thread::sleep_for(30ms);
    }
    term.sendSignal(SIGTERM);
    const ExitStatus status = term.waitForExitUnread(5s);
    EXPECT_TRUE(status.killedBy(SIGTERM)) << describe(status);
    EXPECT_NE(term.modes().c_lflag & ICANON, 0u) << "line editing left off";
}

bool screenBlank(const PtyTerminal& term) {
    return term.screenText().find_first_not_of(" \n") == std::string::npos;
}

// The Linux console has no alternate screen and pads one of its sequences: the restore sends
// no padding mark, and the program's screen does not stay behind. (vt100, which pads many,
// has no colours and so shows no picture: it ends at the title, as the next test shows.)
TEST(NoAlternateScreen, ASignalLeavesTheScreenClearedWithoutPaddingMarks) {
    PtyTerminal term(PtyOptions().withEnvironment("TERM", "linux"));
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    const std::size_t before = term.output().size();
    term.sendSignal(SIGTERM);
    ASSERT_TRUE(term.waitForExit().killedBy(SIGTERM));
    EXPECT_EQ(term.output().find("$<", before), std::string::npos) << term.output().substr(before);
    EXPECT_TRUE(screenBlank(term)) << term.screenText();
    EXPECT_EQ(term.cursorPosition(), std::pair(1, 1));
    EXPECT_TRUE(term.cursorVisible());
}

// An end at start-up ends the ordinary way: the screen is cleared and the report stands at
// the top: a settings file too short is a run-time error, on the Linux console as on a vt100
// (which shows the title in monochrome symbols).
TEST(NoAlternateScreen, AnOrdinaryEndClearsTheScreenBeforeTheReport) {
    struct Case {
        const char* type;
        int exitCode;
        const char* report;
    };
    for (const Case& c : {Case{"vt100", 100, "Ошибка выполнения 100"},
                          Case{"linux", 100, "Ошибка выполнения 100"}}) {
        TempDir directory;
        std::ofstream(directory.path() / "daduv1.ini", std::ios::binary) << "short";
        PtyTerminal term(
            PtyOptions().withEnvironment("TERM", c.type).withWorkDir(directory.path()));
        ASSERT_TRUE(term.waitForExit().exitedWith(c.exitCode)) << c.type;
        EXPECT_EQ(term.rowText(1).rfind(c.report, 0), 0u) << c.type << "\n" << term.screenText();
        EXPECT_EQ(term.output().find("$<"), std::string::npos) << c.type;
    }
}

// The window's own size counts, whatever LINES and COLUMNS say.
TEST(TerminalSize, TheEnvironmentDoesNotOverrideTheWindow) {
    PtyTerminal small(PtyOptions().withEnvironment("COLUMNS", "10").withEnvironment("LINES", "5"));
    ASSERT_TRUE(small.waitForTextAt(7, "ТИП ФИЛЬТРА")) << small.screenText();

    PtyTerminal large(PtyOptions()
                          .withSize(100, 30)
                          .withEnvironment("COLUMNS", "1000")
                          .withEnvironment("LINES", "1000"));
    // Centred in the real 100x30: 10 columns and 2 rows before the screen.
    ASSERT_TRUE(large.waitForTextAt(9, "ТИП ФИЛЬТРА")) << large.screenText();
    EXPECT_EQ(large.text(17, 9, 11), "ТИП ФИЛЬТРА");
    large.resize(80, 25);
    EXPECT_TRUE(large.waitForTextAt(7, "ТИП ФИЛЬТРА"));
}

}  // namespace
}  // namespace zel::e2e
