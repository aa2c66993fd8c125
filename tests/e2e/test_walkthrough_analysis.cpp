// The fixed-point analysis in the real program: the progress window, the overflow box of a
// section that saturates, and Esc to leave while the sweep runs.
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e::walk {
namespace {

const Realisation kFreshDefaults{12, 2048, 0, 0, 0, 24, 16};

void typeLowPass(PtyTerminal& term, const SpecEntries& spec, Approximation approximation) {
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    ASSERT_TRUE(answerAll(term, lowPassDialog({}, spec)));
    ASSERT_TRUE(pickApproximation(term, approximation));
    ASSERT_TRUE(passCascadeScreens(term));
}

std::string doubleRule(const char* left, const char* right) {
    std::string rule = left;
    for (int i = 0; i < 24; ++i) {
        rule += "═";
    }
    return rule + right;
}

void expectColoursAt(const PtyTerminal& term, int column, int row, int foreground, int background) {
    EXPECT_EQ(term.foreground(column, row), foreground) << column << "," << row;
    EXPECT_EQ(term.background(column, row), background) << column << "," << row;
}

// A second-order Butterworth low-pass is one section with unit gain at 0 Hz. The reference
// run feeds it the constant 2048, sixteen times the 8-bit limit of 128, so its output
// saturates on every sample to the end, and the last thing the analysis draws is the box of
// section 1; it stays on the screen while the tone sounds.
TEST(WalkAnalysis, AnEightBitDesignShowsTheOverflowBoxOfItsSection) {
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(typeLowPass(term,
                                        {.passEdgeHighHz = "1000",
                                         .stopEdgeHighHz = "2000",
                                         .sampleRateHz = "8000",
                                         .stopAttenuationDb = "10",
                                         .passRippleDb = "3"},
                                        Butterworth));
    ASSERT_TRUE(answerRealisation(
        term, kFreshDefaults,
        {.sweepStartHz = "100", .sweepEndHz = "1000", .sweepStepHz = "100", .aluBits = "8"}, 2048));
    ASSERT_TRUE(startAnalysis(term));
    ASSERT_TRUE(term.waitForTextAt(16, "║ Переполнение в блоке 1 ║"));
    EXPECT_EQ(term.text(46, 15, 26), doubleRule("╔", "╗"));
    EXPECT_EQ(term.text(46, 18, 26), doubleRule("╚", "╝"));
    expectColoursAt(term, 48, 16, kYellow, kBlack);
    expectColoursAt(term, 72, 17, kYellow, kBlack);  // painted one column beyond the frame
    // The progress window under it, blue on light grey: the total is 512 samples (64 periods
    // of 1000 Hz at 8000 Hz) times 9 points and the reference run.
    EXPECT_EQ(term.text(30, 9, 20), "Колличество итераций");
    EXPECT_EQ(term.text(33, 13, 14), "Всего итераций");
    EXPECT_EQ(term.text(37, 14, 7), "5120   ");
    expectColoursAt(term, 30, 9, kBlue, kLightGrey);
    expectColoursAt(term, 37, 11, kBlue, kLightGrey);
    EXPECT_FALSE(term.cursorVisible());
    // After the tone the summary of the overflows waits for Enter.
    ASSERT_TRUE(term.waitForText("Результаты анализа искажены"));
    term.pressEnter();
    ASSERT_TRUE(waitForResultMenu(term));
    ASSERT_TRUE(leaveThroughExit(term));
}

// The impatient user presses Enter while the closing tone sounds: the summary still shows and
// waits for an Enter pressed once it is there. Without a sound device (ALSA given an empty
// configuration) the tone is the terminal's bell, sent when it starts.
TEST(WalkAnalysis, AnEnterPressedDuringTheToneDoesNotDismissTheSummary) {
    TempDir dir;
    const std::filesystem::path noSound = dir.path() / "no-sound.conf";
    std::ofstream{noSound}.flush();
    PtyTerminal term(
        PtyOptions().withWorkDir(dir.path()).withEnvironment("ALSA_CONFIG_PATH", noSound));
    ASSERT_NO_FATAL_FAILURE(typeLowPass(term,
                                        {.passEdgeHighHz = "1000",
                                         .stopEdgeHighHz = "2000",
                                         .sampleRateHz = "8000",
                                         .stopAttenuationDb = "10",
                                         .passRippleDb = "3"},
                                        Butterworth));
    ASSERT_TRUE(answerRealisation(
        term, kFreshDefaults,
        {.sweepStartHz = "100", .sweepEndHz = "1000", .sweepStepHz = "100", .aluBits = "8"}, 2048));
    const std::size_t before = term.output().size();
    ASSERT_TRUE(startAnalysis(term));
    ASSERT_TRUE(term.waitUntil(
        [&] { return term.output().find('\a', before) != std::string::npos; }, "the tone"));
    if (term.screenText().find("Результаты анализа искажены") != std::string::npos) {
        GTEST_SKIP() << "the tone was over before the harness could press Enter (a loaded "
                        "machine): the Enter would be the summary's own";
    }
    term.pressEnter();
    ASSERT_TRUE(term.waitForText("Результаты анализа искажены"));
    term.settle(500ms);
    EXPECT_NE(term.screenText().find("Результаты анализа искажены"), std::string::npos)
        << "the Enter of the tone dismissed the summary\n"
        << term.screenText();
    term.pressEnter();
    ASSERT_TRUE(waitForResultMenu(term));
    ASSERT_TRUE(leaveThroughExit(term));
}

TEST(WalkAnalysis, EscDuringTheSweepEndsWithExitCodeZeroAndTheTerminalRestored) {
    // A pass edge of 100 Hz at 8000 Hz makes every run 6000 samples long (640 periods would
    // be 51200), and 995 frequencies keep the sweep going long after Esc.
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(typeLowPass(term,
                                        {.passEdgeHighHz = "100",
                                         .stopEdgeHighHz = "150",
                                         .sampleRateHz = "8000",
                                         .stopAttenuationDb = "40",
                                         .passRippleDb = "1"},
                                        Chebyshev));
    ASSERT_TRUE(answerRealisation(term, kFreshDefaults,
                                  {.sweepStartHz = "10", .sweepEndHz = "3990", .sweepStepHz = "4"},
                                  2048));
    ASSERT_TRUE(startAnalysis(term));
    // The screen changes every few tens of ms while the sweep runs, so the harness's waits,
    // which want a quiet screen, cannot be used: look often while it goes on (the fast sweep
    // of this design lasts well under a second in a Release build).
    for (int tries = 0; tries < 500 && term.text(30, 9, 20) != "Колличество итераций"; ++tries) {
        term.settle(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(term.text(30, 9, 20), "Колличество итераций");
    EXPECT_EQ(term.text(37, 14, 7), "5976000");  // 6000 samples x (995 points + 1)
    term.pressEscape();
    const ExitStatus status = term.waitForExit();
    EXPECT_TRUE(status.exitedWith(0)) << describe(status);
    const termios modes = term.modes();
    EXPECT_NE(modes.c_lflag & ICANON, 0u) << "line editing left off";
    EXPECT_NE(modes.c_lflag & ECHO, 0u) << "echo left off";
    EXPECT_FALSE(term.alternateScreen());
    EXPECT_TRUE(term.cursorVisible());
    // The settings were written before the analysis: the next start offers the sweep typed.
    const auto stored = decodeSettings(readFileBytes(term.workDir() / kSettingsName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->sweepEndHz, 3990);
}

}  // namespace
}  // namespace zel::e2e::walk
