#include "fixedpoint/sweep_plan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "fixedpoint/analysis.h"
#include "tests/support/analysis_recorder.h"
#include "tests/support/case_names.h"
#include "tests/support/sweep_setup.h"

namespace zel {
namespace {

struct CountCase : NamedCase {
    double start, end, step;
    int limit;
    int count;
};

class SweepCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SweepCount, CountsTheFrequenciesTheSweepMeasures) {
    const CountCase& c = GetParam();
    EXPECT_EQ(countSweepFrequencies(c.start, c.end, c.step, c.limit), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, SweepCount,
    ::testing::Values(
        // 100, 200, 300, 400: the end itself is not measured when it falls on a step.
        CountCase{"EndOnAStep", 100, 500, 100, 1000, 4},
        CountCase{"EndBetweenSteps", 100, 550, 100, 1000, 5},
        // 0.1 added 48 times stays just below 4.8, so 4.8 - 0.1 ... is measured as well:
        // 49 frequencies while Int(4.8 / 0.1) is 47.
        CountCase{"FractionalStepMeasuresTwoMore", 0, 4.8, 0.1, 1000, 49},
        CountCase{"StartAboveEndMeasuresTheStartOnce", 500, 100, 10, 1000, 1},
        CountCase{"StartAtEndMeasuresTheStartOnce", 300, 300, 10, 1000, 1},
        CountCase{"ExactlyTheLimit", 0, 1000, 1, 1000, 1000},
        CountCase{"OneAboveTheLimit", 0, 1000.5, 1, 1000, 1001},
        // Counting stops once the limit is passed, however many frequencies there would be.
        CountCase{"TinyStepStopsAfterTheLimit", 0, 1e9, 1e-9, 1000, 1001},
        CountCase{"ZeroStepStopsAfterTheLimit", 0, 100, 0, 1000, 1001},
        CountCase{"NegativeStepStopsAfterTheLimit", 0, 100, -1, 1000, 1001},
        // A step lost in the start's rounding never advances the frequency.
        CountCase{"StepBelowTheStartsPrecision", 1e20, 2e20, 1, 1000, 1001},
        CountCase{"SmallLimit", 0, 10, 1, 3, 4}),
    CaseName());

struct FitCase : NamedCase {
    double start, end, step;
    bool fits;
};

class SweepPointCount : public ::testing::TestWithParam<FitCase> {};

TEST_P(SweepPointCount, FitsASixteenBitCountOrNot) {
    const FitCase& c = GetParam();
    EXPECT_EQ(sweepPointCountFits(c.start, c.end, c.step), c.fits);
}

INSTANTIATE_TEST_SUITE_P(Quotients, SweepPointCount,
                         ::testing::Values(FitCase{"Ordinary", 100, 500, 100, true},
                                           FitCase{"FractionalStep", 0, 4.8, 0.1, true},
                                           FitCase{"LargestCount", 0, 32767.9, 1, true},
                                           FitCase{"OneTooMany", 0, 32768, 1, false},
                                           FitCase{"SmallestNegative", 32768.5, 0, 1, true},
                                           FitCase{"EndFarBelowStart", 30000, 0, 0.001, false},
                                           FitCase{"HugeQuotient", 0, 1e30, 1e-30, false},
                                           FitCase{"ZeroStepOverEmptyRange", 100, 100, 0, false}),
                         CaseName());

}  // namespace
}  // namespace zel

namespace zel {
namespace {

struct ShownPointCase : NamedCase {
    std::int16_t sweepPointCount;
    std::int16_t responseCount;
    int shown;
};

class ShownPointCount : public ::testing::TestWithParam<ShownPointCase> {};

TEST_P(ShownPointCount, NeverMoreThanMeasuredNorBelowZero) {
    const auto& c = GetParam();
    EXPECT_EQ(shownPointCount(c.sweepPointCount, c.responseCount), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ShownPointCount,
                         ::testing::Values(
                             // 100..500 step 100
                             ShownPointCase{"AllMeasured", 4, 4, 4},
                             // 100..550: the last point is measured but not shown
                             ShownPointCase{"LastNotShown", 4, 5, 4},
                             // the end was reached a step early
                             ShownPointCase{"EndReachedEarly", 5, 4, 4},
                             ShownPointCase{"StartAtTheEnd", 0, 1, 0},
                             ShownPointCase{"StartAboveTheEnd", -3, 1, 0}),
                         CaseName());

// A sweep armed as the analysis starts it, on a band-pass design of one pass-through section.
DesignState sweepOf(double startHz, double stepHz, double endHz, std::int32_t samples) {
    DesignState s{};
    s.spec.filterKind = FilterKind::BandPass;
    s.spec.sampleRateHz = 8000;
    s.design.bandCentreHz = 1234;
    s.design.sectionCount = 1;
    s.design.normFactor[1] = 1;
    s.analysis.measuredGain[1] = 1;
    s.real.aluBits = 16;
    s.real.signalAmplitude = 30000;
    s.analysis.sampleCount = samples;
    armSweep(s.real, startHz, stepHz, endHz);
    return s;
}

TEST(PlanRuns, FollowsTheSweepsOwnSumsThenTheReferenceRun) {
    // 0.1 + 0.1 + ... is not 0.1 * n: the plan must add as the sweep does.
    const std::vector<PlannedRun> runs = planRuns(sweepOf(0.1, 0.1, 1.0, 10).real);
    double f = 0.1;
    std::size_t sweeps = 0;
    while (1.0 > f) {
        ASSERT_LT(sweeps, runs.size());
        EXPECT_TRUE(runs[sweeps].sweep);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(runs[sweeps].frequencyHz),
                  std::bit_cast<std::uint64_t>(f));
        f = f + 0.1;
        ++sweeps;
    }
    ASSERT_EQ(runs.size(), sweeps + 1);
    EXPECT_FALSE(runs.back().sweep);
    // A start at or above the end still measures once; more than 1000 frequencies stop there.
    EXPECT_EQ(planRuns(sweepOf(500, 10, 100, 10).real).size(), 2u);
    EXPECT_EQ(planRuns(sweepOf(1, 1, 5000, 10).real).size(), kMaxResponses + 1u);
}

struct PlannedSweepCase : NamedCase {
    double start, step, end;
};

class PlannedSweep : public ::testing::TestWithParam<PlannedSweepCase> {};

TEST_P(PlannedSweep, IsTheSweepThatRuns) {
    // Each run the sweep makes ends in runDone: the sweep's frequencies 1, 2, ... and then the
    // reference run 0, as many as the plan has and in its order.
    const PlannedSweepCase& c = GetParam();
    DesignState s = sweepOf(c.start, c.step, c.end, 10);
    const std::vector<PlannedRun> plan = planRuns(s.real);
    RunRecorder runs;
    ASSERT_EQ(sweepState(s, runs.progress())->outcome, RunOutcome::Completed);
    std::vector<std::int16_t> planned;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        planned.push_back(plan[i].sweep ? static_cast<std::int16_t>(i + 1) : std::int16_t{0});
    }
    EXPECT_EQ(runs.runIndices(), planned);
    EXPECT_EQ(s.analysis.responseCount, static_cast<std::int16_t>(plan.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(Sweeps, PlannedSweep,
                         ::testing::Values(PlannedSweepCase{"FractionalStep", 0.1, 0.1, 1.0},
                                           PlannedSweepCase{"StartAboveTheEnd", 500, 10, 100},
                                           PlannedSweepCase{"MoreThanAThousand", 1, 1, 5000}),
                         CaseName());

}  // namespace
}  // namespace zel
