// The progress display fed by the fast engine (runs of quiet samples reported at once, the
// count drawn only before the screen can be shown) against the display fed sample by sample
// by the reference: every screen the user could see must be the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixedpoint/analysis.h"
#include "platform/console.h"
#include "platform/text_screen.h"
#include "tests/support/case_names.h"
#include "tests/support/sweep_setup.h"
#include "ui/progress_display.h"

namespace zel {
namespace {

// What the screen held each time the program showed it (a present or a pause), and the cursor.
struct ShownScreen {
    std::vector<Cell> cells;
    CursorShape cursor;
    int column, row, attr;
    bool operator==(const ShownScreen&) const = default;
};

ShownScreen shot(const TextScreen& screen) {
    ShownScreen s{
        {}, screen.cursorShape(), screen.cursorColumn(), screen.cursorRow(), screen.textAttr()};
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        for (int column = 1; column <= TextScreen::kColumns; ++column) {
            s.cells.push_back(screen.cell(column, row));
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
        s.design.sectionCoeffs[k].coef[1][2] = 0.5;
        s.design.sectionCoeffs[k].coef[2][2] = -0.3;
        s.design.normFactor[k] = factor;
        s.analysis.measuredGain[k] = 1;
    }
    armSweep(s.real, 100, 350, 2000);
    s.real.sweepPointCount = 5;
    return s;
}

std::vector<ShownScreen> screensOfSweep(const DesignState& design, bool engine) {
    DesignState s = design;
    RecordingDevice device;
    resetConsole();
    AttachedDevice attached(device);
    ProgressDisplay display([] { return std::int64_t{0}; });
    if (engine) {
        runSweep(s.spec, s.design, s.real, s.analysis, display);
    } else {
        runSweepWith(s.spec, s.design, s.real, s.analysis, display, runFixedPoint);
    }
    presentProgressScreen();
    return device.shown;
}

struct DisplayCase {
    const char* name;
    int sections;
    double factor;
    std::int16_t aluBits;
    std::int32_t samples;
};

class ProgressRun : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(ProgressRun, ShowsTheScreensOfTheSampleBySampleDisplay) {
    const DisplayCase& c = GetParam();
    const DesignState s = cascade(c.sections, c.factor, c.aluBits, c.samples);
    const std::vector<ShownScreen> reference = screensOfSweep(s, false);
    const std::vector<ShownScreen> engine = screensOfSweep(s, true);
    ASSERT_EQ(engine.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        EXPECT_TRUE(engine[i] == reference[i]) << "screen " << i << " of " << reference.size();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, ProgressRun,
    ::testing::Values(
        // No overflow: only the final screen, with the last count, is shown.
        DisplayCase{"Quiet", 6, 0.5, 16, 3000},
        // Every section saturates on every sample: boxes, pauses and frame redraws.
        DisplayCase{"EverySampleOverflows", 20, 4, 8, 400},
        // Overflows now and then, between long quiet stretches.
        DisplayCase{"SometimesOverflows", 10, 1.02, 11, 2500}),
    CaseName{});

}  // namespace
}  // namespace zel
