// Every way out gives the terminal back as it was: line editing and echo on, the normal
// screen back, the cursor shown.
#include <signal.h>
#include <termios.h>

#include <fstream>

#include "tests/e2e/pty_terminal.h"
#include "tests/support/case_names.h"

namespace zel::e2e {
namespace {

struct Ending : NamedCase {
    int signal;
    bool throughTheKeyboard;  // ^C typed into the terminal rather than a signal sent
};

class SignalEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(SignalEnding, RestoresTheTerminalAndEndsByTheSignal) {
    const Ending ending = GetParam();
    PtyTerminal term;
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    if (ending.throughTheKeyboard) {
        term.sendBytes("\x03");
    } else {
        term.sendSignal(ending.signal);
    }
    const ExitStatus status = term.waitForExit();
    EXPECT_TRUE(status.killedBy(ending.signal)) << describe(status);
    EXPECT_TRUE(terminalRestored(term));
}

INSTANTIATE_TEST_SUITE_P(Endings, SignalEnding,
                         ::testing::Values(Ending{"CtrlC", SIGINT, true},
                                           Ending{"Sigint", SIGINT, false},
                                           Ending{"Sigterm", SIGTERM, false},
                                           Ending{"Sighup", SIGHUP, false},
                                           Ending{"Sigquit", SIGQUIT, false}),
                         CaseName());

// A signal while the notice of a too-small terminal shows restores just as well.
TEST(SignalEnding, WhileTheNoticeShows) {
    PtyTerminal term(PtyOptions().withSize(60, 20));
    ASSERT_TRUE(term.waitForText("слишком мало"));
    term.sendSignal(SIGTERM);
    EXPECT_TRUE(term.waitForExit().killedBy(SIGTERM));
    EXPECT_TRUE(terminalRestored(term));
}

// Under nohup a closed window sends no signal that ends the program; it notices the terminal
// is gone and ends as the hang-up would have ended it, instead of waiting for keys forever.
TEST(HangUp, AProgramIgnoringTheSignalStillEndsWhenTheTerminalIsGone) {
    PtyTerminal term(PtyOptions().ignoringHangUp());
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    term.hangUp();
    const ExitStatus status = term.waitForExit(5s);
    EXPECT_TRUE(status.exitedWith(128 + SIGHUP)) << describe(status);
}

// A settings file too short to hold the record is a run-time error at start-up: the report
// comes on the restored terminal, the exit code is the error's number (100, disk read error).
TEST(RunTimeErrorEnding, ReportsOnTheRestoredTerminal) {
    TempDir directory;
    std::ofstream(directory.path() / "daduv1.ini", std::ios::binary) << "short";
    PtyTerminal term(PtyOptions().withWorkDir(directory.path()));
    const ExitStatus status = term.waitForExit();
    EXPECT_TRUE(status.exitedWith(100)) << describe(status);
    EXPECT_TRUE(terminalRestored(term));
    EXPECT_TRUE(term.waitForText("Ошибка выполнения 100"));
    const auto restored = term.output().rfind("\x1b[?1049l");
    const auto report = term.output().find("Ошибка выполнения 100");
    EXPECT_NE(report, std::string::npos);
    EXPECT_GT(report, restored) << "reported before the terminal was restored";
}

}  // namespace
}  // namespace zel::e2e
