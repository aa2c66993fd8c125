/*
 * Drives a counter that stands between an analysis and its event sink, and checks both what it
 * tallies and what it forwards. Overflow reports arrive before the runDone that names their run,
 * so the tests send them in that order. Run 0 is tallied in the reference map and runs from 1 up
 * in the sweep map. The maps belong to the test, which reads them after the last report, while a
 * recording sink behind the counter shows what was passed on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixedpoint/overflow_count.h"
#include "tests/support/analysis_recorder.h"

namespace zel {
namespace {

// Records the runs of plain samples as one event each: the counter must hand them on whole,
// so that the display keeps its fast path.
class RunRecorder final : public AnalysisSink {
  public:
    void frameRedraw(std::int32_t, std::int16_t) override {}
    void progress(std::int32_t) override { ++singleProgress; }
    bool escapePressed() override { return false; }
    bool progressRun(std::int32_t firstCount, std::int32_t count) override {
        runs.push_back({firstCount, count});
        // Asks to stop on a run of exactly this length; the default of -1 matches no real run.
        return count == escapeAtRunOf;
    }
    void overflow(std::int16_t, std::int32_t) override {}
    bool runDone(std::int16_t, const SectionPeaks&) override { return false; }

    struct Run {
        std::int32_t first, count;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;
    int singleProgress = 0;
    std::int32_t escapeAtRunOf = -1;
};

// Kept on the heap by the tests; the empty initialisers matter, since the tallies and maxima must
// start from 0.
struct Maps {
    SweepOverflows sweep{};
    SectionOverflows reference{};
    SectionPeaks largest{};
};

TEST(OverflowCounterTest, CountsEachRunApartAndPassesEveryReportOn) {
    auto maps = std::make_unique<Maps>();
    AnalysisRecorder inner;
    OverflowCounter counter(inner, maps->sweep, maps->reference, maps->largest);
    const SectionPeaks peaks{};

    // Sections 2, 3, 2 overflow before run 1 ends, so its row holds 2 for section 2 and 1 for
    // section 3. The second argument is not an amount: overflow(1, 7) adds one.
    counter.frameRedraw(512, 4);
    counter.progress(1);
    counter.overflow(2, 1);
    counter.overflow(3, 1);
    counter.overflow(2, 2);
    counter.runDone(1, peaks);
    counter.overflow(1, 7);
    counter.runDone(2, peaks);
    counter.runDone(3, peaks);
    counter.overflow(3, 4);
    counter.overflow(3, 5);
    counter.runDone(0, peaks);

    EXPECT_EQ(maps->sweep[1][2], 2);
    EXPECT_EQ(maps->sweep[1][3], 1);
    EXPECT_EQ(maps->sweep[1][1], 0);
    EXPECT_EQ(maps->sweep[2][1], 1);
    // Run 1 had two overflows in section 2; a 0 here shows that they are not carried into run 2.
    EXPECT_EQ(maps->sweep[2][2], 0);
    EXPECT_EQ(maps->sweep[3][3], 0);
    EXPECT_EQ(maps->reference[3], 2);
    EXPECT_EQ(maps->reference[1], 0);
    EXPECT_EQ(inner.count(AnalysisEvent::Overflow), 6);
    EXPECT_EQ(inner.runIndices(), (std::vector<std::int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(inner.events.front(), (AnalysisEvent{AnalysisEvent::Frame, 512, 4}));
    EXPECT_EQ(inner.events.at(1), (AnalysisEvent{AnalysisEvent::Progress, 1, 0}));
    EXPECT_EQ(inner.events.at(2), (AnalysisEvent{AnalysisEvent::Overflow, 2, 1}));
}

TEST(OverflowCounterTest, HandsRunsOfPlainSamplesOnWholeWithTheirEscape) {
    auto maps = std::make_unique<Maps>();
    RunRecorder inner;
    inner.escapeAtRunOf = 5;
    OverflowCounter counter(inner, maps->sweep, maps->reference, maps->largest);

    EXPECT_FALSE(counter.progressRun(10, 300));
    // The sink asks to stop at the run of 5, and that answer must come back through the counter.
    EXPECT_TRUE(counter.progressRun(310, 5));

    EXPECT_EQ(inner.runs, (std::vector<RunRecorder::Run>{{10, 300}, {310, 5}}));
    EXPECT_EQ(inner.singleProgress, 0);
}

TEST(OverflowCounterTest, KeepsTheLargestOutputOfEachSectionOverAllRuns) {
    auto maps = std::make_unique<Maps>();
    AnalysisRecorder inner;
    OverflowCounter counter(inner, maps->sweep, maps->reference, maps->largest);
    // Neither run is larger in both sections: 5 must replace 3, but the later 2 must not replace
    // 7.
    SectionPeaks first{};
    first[1] = 3;
    first[2] = 7;
    SectionPeaks second{};
    second[1] = 5;
    second[2] = 2;

    counter.runDone(1, first);
    // The reference run takes part in the maxima as well.
    counter.runDone(0, second);

    EXPECT_EQ(maps->largest[1], 5);
    EXPECT_EQ(maps->largest[2], 7);
    EXPECT_EQ(maps->largest[3], 0);
    EXPECT_EQ(inner.runIndices(), (std::vector<std::int32_t>{1, 0}));
}

TEST(OverflowCounterTest, SweepTotalsAddTheMeasuredFrequenciesOnly) {
    auto maps = std::make_unique<Maps>();
    maps->sweep[1][1] = 388;
    maps->sweep[2][1] = 2;
    maps->sweep[2][20] = 5;
    maps->sweep[3][1] = 1000;  // beyond the responses measured: not counted

    const SectionOverflows totals = sweepOverflowTotals(maps->sweep, 2);

    EXPECT_EQ(totals[1], 390);
    EXPECT_EQ(totals[20], 5);
    EXPECT_EQ(totals[2], 0);
}

}  // namespace
}  // namespace zel
