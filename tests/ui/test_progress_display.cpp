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

TEST_F(ProgressDisplayTest, OverflowPausesAreFewButEveryBoxIsPresented) {
    ManualClock clock;
    ProgressDisplay display([&clock] { return clock.nowMs; });
    const int presentsBefore = keys.presentCount();
    // A run where sections 1 and 2 overflow on a thousand samples in the same instant.
    for (int n = 1; n <= 1000; ++n) {
        display.overflow(1, n);
        display.overflow(2, n);
    }
    // Each section's first box is presented at once and followed by its pause; nothing else
    // paused, as no frame interval has passed.
    EXPECT_EQ(keys.presentCount() - presentsBefore, 2);
    EXPECT_EQ(keys.pauses(), (std::vector<int>{1, 1}));
    EXPECT_EQ(keys.lastFrame().text(16, 48, 69), "Переполнение в блоке 2");

    clock.nowMs += ProgressDisplay::kPauseIntervalMs - 1;
    display.overflow(1, 1001);
    EXPECT_EQ(keys.pauses().size(), 2u);
    clock.nowMs += 1;
    display.overflow(1, 1002);
    display.overflow(2, 1002);
    EXPECT_EQ(keys.pauses().size(), 3u);
    EXPECT_EQ(keys.presentCount() - presentsBefore, 2) << "later boxes go with the frames";
    // A new section still gets its box presented.
    display.overflow(20, 1003);
    EXPECT_EQ(keys.presentCount() - presentsBefore, 3);
    EXPECT_EQ(keys.lastFrame().text(16, 48, 70), "Переполнение в блоке 20");
}

// The screen's cells and cursor shape, which is what a device shows.
struct ShownScreen {
    std::vector<Cell> cells;
    CursorShape cursor;
    bool operator==(const ShownScreen&) const = default;
};

ShownScreen shown() {
    ShownScreen s{{}, screen().cursorShape()};
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        for (int column = 1; column <= TextScreen::kColumns; ++column) {
            s.cells.push_back(screen().cell(column, row));
        }
    }
    return s;
}

// One sample as the runs report it: the frame when the last section overflowed before, the
// count, the keyboard, then the sections that overflow.
struct Sample {
    bool frame;
    std::vector<std::int16_t> overflows;
};

TEST_F(ProgressDisplayTest, SparedDrawingShowsTheSameScreensAsDrawingEverything) {
    const std::vector<Sample> run{{true, {}},        {false, {1, 2}}, {false, {2, 13, 3}},
                                  {true, {1, 2, 3}}, {true, {}},      {false, {20}},
                                  {false, {}},       {false, {4, 5}}, {true, {5}}};
    // What the screen shows each time it can be presented (the keyboard is polled, a run ends),
    // drawn step by step: every count and box as it comes.
    std::vector<ShownScreen> expected;
    std::int32_t count = 1;
    for (const Sample& sample : run) {
        if (sample.frame) {
            showIterationFrame(512, 9);
        }
        showIterationCount(count++);
        expected.push_back(shown());
        for (const std::int16_t k : sample.overflows) {
            showOverflowBox(k);
        }
    }
    expected.push_back(shown());

    resetConsole();
    ManualClock clock;
    ProgressDisplay display([&clock] { return clock.nowMs; });
    std::vector<ShownScreen> actual;
    count = 1;
    for (const Sample& sample : run) {
        if (sample.frame) {
            display.frameRedraw(512, 9);
        }
        display.progress(count++);
        EXPECT_FALSE(display.escapePressed());
        actual.push_back(shown());
        for (const std::int16_t k : sample.overflows) {
            display.overflow(k, count);
        }
    }
    display.runDone(0, SectionPeaks{});
    actual.push_back(shown());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].cursor, expected[i].cursor) << "screen " << i;
        for (std::size_t c = 0; c < actual[i].cells.size(); ++c) {
            EXPECT_EQ(actual[i].cells[c], expected[i].cells[c])
                << "screen " << i << ", column " << c % 80 + 1 << ", row " << c / 80 + 1;
        }
    }
}

TEST_F(ProgressDisplayTest, TheSinkDrawsWhatTheRunsReport) {
    ProgressDisplay display;
    display.frameRedraw(64, 9);
    display.progress(321);
    EXPECT_EQ(text(14, 37, 43), "640    ");
    EXPECT_EQ(text(11, 37, 43), "321    ");
    keys.pressKey(kEscape);
    EXPECT_TRUE(display.escapePressed());
}

TEST_F(ProgressDisplayTest, EscAmongTheKeysOwedAtTheEndOfARunAsksToLeave) {
    ProgressDisplay display;
    display.frameRedraw(64, 9);
    EXPECT_FALSE(display.progressRun(1, 3));
    keys.pressKey('x');
    keys.pressKey(kEscape);
    EXPECT_TRUE(display.runDone(1, SectionPeaks{}));
    EXPECT_EQ(text(11, 37, 43), "3      ");
}

TEST_F(ProgressDisplayTest, ARunEndsQuietlyWithoutEsc) {
    ProgressDisplay display;
    display.frameRedraw(64, 9);
    EXPECT_FALSE(display.progressRun(1, 3));
    keys.pressKey('x');
    EXPECT_FALSE(display.runDone(1, SectionPeaks{}));
    EXPECT_EQ(keys.keysLeft(), 0u);
}

}  // namespace
}  // namespace zel
