// The settings file at the end of the dialogs, where the program saves it: a working directory
// deleted under the running program is reported as such, with its own exit code.
#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e::walk {
namespace {

const SpecEntries kLowPassChebyshev{.passEdgeHighHz = "1000",
                                    .stopEdgeHighHz = "1500",
                                    .sampleRateHz = "8000",
                                    .stopAttenuationDb = "40",
                                    .passRippleDb = "1"};

TEST(SettingsEnding, ADeletedWorkingDirectoryIsPathNotFoundOnTheRestoredTerminal) {
    TempDir outer;
    const std::filesystem::path work = outer.path() / "work";
    std::filesystem::create_directory(work);
    PtyTerminal term(PtyOptions().withWorkDir(work));
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    std::filesystem::remove_all(work);
    ASSERT_TRUE(answerAll(term, lowPassDialog({}, kLowPassChebyshev)));
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    ASSERT_TRUE(passCascadeScreens(term));
    ASSERT_TRUE(answerRealisation(term, Realisation{12, 2048, 0, 0, 0, 24, 16},
                                  {.sweepStartHz = "0", .sweepEndHz = "4000", .sweepStepHz = "100"},
                                  2048));
    // Past the quantised digits and the quantised cascade the settings are saved.
    for (int i = 0; i < 2 && !term.waitForExit(300ms).ended; ++i) {
        term.pressEnter();
    }
    const ExitStatus status = term.waitForExit();
    EXPECT_TRUE(status.exitedWith(3)) << describe(status);
    EXPECT_TRUE(terminalRestored(term));
    EXPECT_TRUE(term.waitForText("рабочий каталог программы удален"));
}

}  // namespace
}  // namespace zel::e2e::walk
