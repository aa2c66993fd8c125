#include "ui/progress_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/colours.h"
#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"

namespace zel {
namespace {

class ProgressDisplayTest : public ScreenTest {};

TEST_F(ProgressDisplayTest, FrameClearsTheScreenAndShowsTheTotalInTheGreyWindow) {
    paintScreen(Magenta);
    showIterationFrame(512, 4);

    // Everything outside the window is cleared to black.
    expectBackground(1, 1, 80, Black);
    expectBackground(12, 1, 27, Black);
    expectBackground(12, 53, 80, Black);
    expectBackground(17, 1, 80, Black);
    // fillBlanks(1, 1, 25, 10) paints rows 7 to 16 of columns 28 to 52.
    for (int row = 7; row <= 16; ++row) {
        expectColours(row, 28, 52, Blue, LightGray);
    }
    EXPECT_EQ(text(8, 29, 51), "┌" + repeated("─", 21) + "┐");
    EXPECT_EQ(text(15, 29, 51), "└" + repeated("─", 21) + "┘");
    EXPECT_EQ(text(9, 29, 51), "│Колличество итераций │");
    EXPECT_EQ(text(13, 29, 51), "│   Всего итераций    │");
    // 512 x (4 + 1), from column 37: the seven columns of the count, centred on columns 38 to 42.
    EXPECT_EQ(text(14, 29, 51), "│       2560          │");
    EXPECT_FALSE(screen().cursorShape().visible());
}

struct TotalCase {
    const char* name;
    std::int32_t sampleCount;
    std::int16_t sweepPointCount;
    std::string shown;  // columns 37 to 43
};

class IterationTotal : public ProgressDisplayTest,
                       public ::testing::WithParamInterface<TotalCase> {};

TEST_P(IterationTotal, IsThe32BitProductInSevenColumns) {
    showIterationFrame(GetParam().sampleCount, GetParam().sweepPointCount);
    EXPECT_EQ(text(14, 37, 43), GetParam().shown);
    EXPECT_EQ(text(14, 44, 50), "       ");
}

INSTANTIATE_TEST_SUITE_P(
    Totals, IterationTotal,
    ::testing::Values(
        // Beyond the 16 bits of a five-digit count.
        TotalCase{"LargestSweep", 6000, 1000, "6006000"},
        TotalCase{"AboveInt16", 512, 64, "33280  "},
        // A sweep ending below its start measures one frequency: it counts as no points.
        TotalCase{"EndBelowStart", 64, -4, "64     "}),
    CaseName{});

TEST_F(ProgressDisplayTest, CountIsRewrittenInItsOwnWindow) {
    showIterationFrame(6000, 1000);
    showIterationCount(6005999);
    EXPECT_EQ(text(11, 36, 44), " 6005999 ");
    showIterationCount(12);
    EXPECT_EQ(text(11, 37, 43), "12     ");
    expectColours(11, 37, 43, Blue, LightGray);
    expectColours(12, 37, 43, Blue, LightGray);
    EXPECT_EQ(text(10, 29, 51), "│                     │");
    EXPECT_EQ(text(12, 29, 51), "│                     │");
}

TEST_F(ProgressDisplayTest, OverflowBoxNamesTheSectionInYellowOnBlack) {
    paintScreen(Magenta);
    showOverflowBox(17);
    EXPECT_EQ(text(15, 46, 71), "╔" + repeated("═", 24) + "╗");
    EXPECT_EQ(text(16, 46, 71), "║ Переполнение в блоке 17║");
    EXPECT_EQ(text(17, 46, 71), "║" + std::string(24, ' ') + "║");
    EXPECT_EQ(text(18, 46, 71), "╚" + repeated("═", 24) + "╝");
    // 104 blanks from the window's corner: three whole rows of 27 and 23 cells of the fourth.
    for (int row = 15; row <= 17; ++row) {
        expectColours(row, 46, 72, Yellow, Black);
    }
    expectColours(18, 46, 71, Yellow, Black);
    expectBackground(18, 72, 72, Magenta);
    expectBackground(19, 46, 72, Magenta);
    expectBackground(15, 45, 45, Magenta);
    expectBackground(15, 73, 73, Magenta);
    EXPECT_FALSE(screen().cursorShape().visible());
    // The line was ended: the cursor waits at the start of the next row.
    EXPECT_EQ(screen().cursorColumn(), 46);
    EXPECT_EQ(screen().cursorRow(), 17);
}

TEST_F(ProgressDisplayTest, OnlyEscIsTakenAsTheWayOut) {
    EXPECT_FALSE(escapeWaiting());
    keys.pressKey('x');
    keys.pressExtended(kEscape);  // an extended key whose scan code is 27
    keys.pressKey(kEnter);
    keys.pressKey(kEscape);
    EXPECT_FALSE(escapeWaiting());
    EXPECT_FALSE(escapeWaiting());
    EXPECT_FALSE(escapeWaiting());
    EXPECT_TRUE(escapeWaiting());
    EXPECT_EQ(keys.keysLeft(), 0u);
}

// A clock the test moves by hand.
struct ManualClock {
    std::int64_t nowMs = 1000;
};

// A run of `samples` samples from count `firstCount` on, in a cascade of three sections.
RunReport runOf(std::int32_t firstCount, std::int32_t samples, const RunOverflowLog& overflows) {
    return {1, firstCount, samples, overflows, 3, 64, 9};
}

TEST_F(ProgressDisplayTest, OverflowPausesAreFewButEveryFirstBoxIsPresented) {
    ManualClock clock;
    ProgressDisplay display([&clock] { return clock.nowMs; });
    const int presentsBefore = keys.presentCount();
    RunOverflowLog both{};
    both[1] = {1000, 1, 1000};
    both[2] = {1000, 1, 1000};
    display.runDone(runOf(1, 1000, both));
    // Each section's first box is presented at once and followed by its pause; nothing else
    // paused, as no frame interval has passed.
    EXPECT_EQ(keys.presentCount() - presentsBefore, 2);
    EXPECT_EQ(keys.pauses(), (std::vector<int>{1, 1}));
    EXPECT_EQ(keys.lastFrame().text(16, 48, 69), "Переполнение в блоке 2");

    clock.nowMs += ProgressDisplay::kPauseIntervalMs - 1;
    display.runDone(runOf(1001, 1000, both));
    EXPECT_EQ(keys.pauses().size(), 2u);
    clock.nowMs += 1;
    display.runDone(runOf(2001, 1000, both));
    EXPECT_EQ(keys.pauses().size(), 3u) << "a run with overflows pauses once the interval is past";
    EXPECT_EQ(keys.presentCount() - presentsBefore, 2) << "later boxes go with the runs' ends";
    clock.nowMs += ProgressDisplay::kPauseIntervalMs;
    display.runDone(runOf(3001, 1000, RunOverflowLog{}));
    EXPECT_EQ(keys.pauses().size(), 3u) << "a quiet run does not pause";
    // A new section still gets its box presented.
    RunOverflowLog third{};
    third[3] = {1, 10, 10};
    display.runDone(runOf(4001, 1000, third));
    EXPECT_EQ(keys.presentCount() - presentsBefore, 3);
    EXPECT_EQ(keys.lastFrame().text(16, 48, 69), "Переполнение в блоке 3");
    EXPECT_EQ(keys.lastFrame().text(11, 37, 43), "4010   ");
}

TEST_F(ProgressDisplayTest, AQuietRunShowsTheFrameAndTheCountOfItsLastSample) {
    ProgressDisplay display;
    display.runDone(runOf(300, 22, RunOverflowLog{}));
    EXPECT_EQ(text(14, 37, 43), "640    ");
    EXPECT_EQ(text(11, 37, 43), "321    ");
    EXPECT_TRUE(keys.pauses().empty());
}

TEST_F(ProgressDisplayTest, ARunWithoutSamplesDrawsNothing) {
    paintScreen(Magenta);
    ProgressDisplay display;
    display.runDone(runOf(1, 0, RunOverflowLog{}));
    expectBackground(1, 1, 80, Magenta);
    expectBackground(11, 1, 80, Magenta);
}

TEST_F(ProgressDisplayTest, EscAmongTheKeysTypedDuringARunAsksTheSweepToStop) {
    ProgressDisplay display;
    const SweepProgress progress = display.progress();
    keys.pressKey('x');
    keys.pressKey(kEscape);
    keys.pressKey('y');
    progress.runDone(runOf(1, 3, RunOverflowLog{}));
    ASSERT_NE(progress.cancel, nullptr);
    EXPECT_TRUE(progress.cancel->requested());
    EXPECT_EQ(keys.keysLeft(), 1u) << "the keys after Esc are left to the program's end";
}

TEST_F(ProgressDisplayTest, OtherKeysAreReadAndIgnored) {
    ProgressDisplay display;
    const SweepProgress progress = display.progress();
    keys.pressKey('x');
    keys.pressKey(kEnter);
    progress.runDone(runOf(1, 3, RunOverflowLog{}));
    EXPECT_FALSE(progress.cancel->requested());
    EXPECT_EQ(keys.keysLeft(), 0u);
}

}  // namespace
}  // namespace zel
