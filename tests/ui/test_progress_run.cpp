// The progress display replaying the runs a sweep reports: every screen it shows, and the
// screen at the end of every run, must be what drawing every sample's count and box as it came
// would show there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixedpoint/sweep.h"
#include "platform/console.h"
#include "platform/text_screen.h"
#include "tests/support/analysis_recorder.h"
#include "tests/support/case_names.h"
#include "tests/support/sweep_setup.h"
#include "ui/progress_display.h"

namespace zel {
namespace {

// What a person sees of a screen: every character with its colours, of a blank only the
// background, and the cursor's shape (a hidden cursor has no place to see).
struct ShownScreen {
    std::vector<Cell> cells;
    CursorShape cursor;
    bool operator==(const ShownScreen&) const = default;
};

ShownScreen shot(const TextScreen& screen) {
    ShownScreen s{{}, screen.cursorShape()};
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        for (int column = 1; column <= TextScreen::kColumns; ++column) {
            Cell cell = screen.cell(column, row);
            if (cell.ch == ' ') {
                cell.attr = static_cast<std::uint8_t>(cell.attr & 0xF0);
            }
            s.cells.push_back(cell);
        }
    }
    return s;
}

// Presents of its own choosing (the throttled ones) depend on the clock; these do not.
class RecordingDevice final : public Device {
  public:
    void present(const TextScreen& screen) override { shown.push_back(shot(screen)); }
    void presentThrottled(const TextScreen&) override {}
    void presentPicture(const Picture&) override {}
    bool canShowPictures() const override { return false; }
    Key waitKey(const TextScreen&) override { return ordinaryKey(kEnter); }
    bool keyWaiting() override { return false; }
    void pause(const TextScreen& screen, int) override { shown.push_back(shot(screen)); }
    void tone(const TextScreen&, int, int) override {}

    std::vector<ShownScreen> shown;
};

// The screen drawn step by step as every sample would have drawn it, on a fresh console: the
// frame of that run length and point count, the count of the sample, and the box of a section
// that overflowed (0: none).
ShownScreen drawnByHand(std::int32_t count, std::int16_t box, std::int32_t sampleCount = 64,
                        std::int16_t sweepPointCount = 9) {
    resetConsole();
    showIterationFrame(sampleCount, sweepPointCount);
    showIterationCount(count);
    if (box != 0) {
        showOverflowBox(box);
    }
    return shot(screen());
}

struct Moment {
    std::int32_t count;
    std::int16_t box;
};

struct ReplayCase {
    const char* name;
    std::int16_t sectionCount;
    std::vector<RecordedRun> runs;
    std::vector<Moment> firstBoxes;  // presented, each with its pause
    std::vector<Moment> runEnds;     // the screen as each run leaves it
};

SectionOverflowLog at(std::int32_t first, std::int32_t last, std::int32_t count = 1) {
    return {count, first, last};
}

RunOverflowLog logOf(std::vector<std::pair<int, SectionOverflowLog>> sections) {
    RunOverflowLog log{};
    for (const auto& [k, section] : sections) {
        log[k] = section;
    }
    return log;
}

class ProgressReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ProgressReplay, ShowsWhatDrawingEverySampleWouldShow) {
    const ReplayCase& c = GetParam();
    std::vector<ShownScreen> expectedShown;
    for (const Moment& m : c.firstBoxes) {
        expectedShown.push_back(drawnByHand(m.count, m.box));
        expectedShown.push_back(expectedShown.back());  // the pause shows it once more
    }
    std::vector<ShownScreen> expectedEnds;
    for (const Moment& m : c.runEnds) {
        expectedEnds.push_back(drawnByHand(m.count, m.box));
    }

    RecordingDevice device;
    resetConsole();
    AttachedDevice attached(device);
    ProgressDisplay display([] { return std::int64_t{0}; });
    std::vector<ShownScreen> ends;
    for (const RecordedRun& run : c.runs) {
        display.runDone(
            {run.index, run.firstCount, run.samples, run.overflows, c.sectionCount, 64, 9});
        ends.push_back(shot(screen()));
    }
    ASSERT_EQ(device.shown.size(), expectedShown.size());
    for (std::size_t i = 0; i < expectedShown.size(); ++i) {
        EXPECT_TRUE(device.shown[i] == expectedShown[i]) << "shown screen " << i;
    }
    ASSERT_EQ(ends.size(), expectedEnds.size());
    for (std::size_t i = 0; i < expectedEnds.size(); ++i) {
        EXPECT_TRUE(ends[i] == expectedEnds[i]) << "end of run " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressReplay,
    ::testing::Values(
        // No overflow: the count of each run's last sample.
        ReplayCase{"Quiet", 3, {{1, 1, 50, {}}, {0, 51, 20, {}}}, {}, {{50, 0}, {70, 0}}},
        // First boxes in the order of their samples, each with its sample's count; the last box
        // drawn stays, and the last section's box at a run's last sample too.
        ReplayCase{"FirstBoxesInTheOrderOfTheirSamples",
                   3,
                   {{1, 1, 50, logOf({{2, at(5, 30, 3)}, {1, at(7, 7)}})},
                    {0, 51, 20, logOf({{2, at(2, 2)}, {3, at(4, 20, 2)}})}},
                   {{5, 2}, {7, 1}, {54, 3}},
                   {{50, 2}, {70, 3}}},
        // The last section's overflow brings the frame back at the next sample, wiping its box.
        ReplayCase{"TheLastSectionsBoxIsWipedByTheNextSample",
                   3,
                   {{1, 1, 10, logOf({{3, at(4, 4)}})}, {0, 11, 10, {}}},
                   {{4, 3}},
                   {{10, 0}, {20, 0}}},
        // A box stays over quiet runs; one at a run's last sample is wiped when the next run
        // starts.
        ReplayCase{"ABoxStaysUntilTheFrameComesBack",
                   2,
                   {{1, 1, 8, logOf({{1, at(3, 8, 2)}})},
                    {2, 9, 5, {}},
                    {3, 14, 5, logOf({{2, at(5, 5)}})},
                    {0, 19, 3, {}}},
                   {{3, 1}, {18, 2}},
                   {{8, 1}, {13, 1}, {18, 2}, {21, 0}}},
        // A later box of another section after the last section's overflow stands.
        ReplayCase{"ABoxAfterTheFrameStands",
                   3,
                   {{0, 1, 30, logOf({{3, at(2, 9, 4)}, {1, at(12, 12)}})}},
                   {{2, 3}, {12, 1}},
                   {{30, 1}}}),
    CaseName{});

// Pass-through sections of gain `factor` each; with a small word every section saturates.
DesignState cascade(int sections, double factor, std::int16_t aluBits, std::int32_t samples) {
    DesignState s{};
    s.spec.filterKind = FilterKind::LowPass;
    s.design.sectionCount = static_cast<std::int16_t>(sections);
    s.spec.sampleRateHz = 8000;
    s.real.signalAmplitude = 1000;
    s.real.adcBits = 12;
    s.real.aluBits = aluBits;
    s.analysis.sampleCount = samples;
    for (int k = 1; k <= sections; ++k) {
        s.design.sectionCoeffs[k].b1 = 0.5;
        s.design.sectionCoeffs[k].a1 = -0.3;
        s.design.normFactor[k] = factor;
        s.analysis.measuredGain[k] = 1;
    }
    armSweep(s.real, 100, 350, 2000);
    s.real.sweepPointCount = 5;
    return s;
}

// The screens a sweep of the cascade shows through the display, the last one presented after
// it, and the samples it simulated.
struct SweepShown {
    std::vector<ShownScreen> shown;
    std::int32_t samples;
};
SweepShown shownBySweep(DesignState s) {
    RecordingDevice device;
    resetConsole();
    AttachedDevice attached(device);
    ProgressDisplay display([] { return std::int64_t{0}; });
    const auto result = sweepState(s, display.progress());
    presentProgressScreen();
    return {device.shown, result->iterationCount - 1};
}

TEST(ProgressOfASweep, EverySectionsFirstBoxThenTheLastBoxStanding) {
    // Every section saturates on every sample, the first included.
    const auto [shown, samples] = shownBySweep(cascade(20, 4, 8, 400));
    ASSERT_EQ(shown.size(), 2U * 20 + 1);
    for (std::int16_t k = 1; k <= 20; ++k) {
        const ShownScreen expected = drawnByHand(1, k, 400, 5);
        const auto place = static_cast<std::size_t>(2 * (k - 1));
        EXPECT_TRUE(shown[place] == expected) << "box " << k;
        EXPECT_TRUE(shown[place + 1] == expected) << "box " << k << " paused";
    }
    EXPECT_TRUE(shown.back() == drawnByHand(samples, 20, 400, 5));
}

TEST(ProgressOfASweep, AQuietSweepShowsTheLastCount) {
    const auto [shown, samples] = shownBySweep(cascade(6, 0.5, 16, 3000));
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_TRUE(shown[0] == drawnByHand(samples, 0, 3000, 5));
}

}  // namespace
}  // namespace zel
