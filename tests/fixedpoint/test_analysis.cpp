#include "fixedpoint/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <utility>
#include <vector>

#include "fixedpoint/sweep_plan.h"
#include "tests/support/analysis_recorder.h"
#include "tests/support/case_names.h"
#include "tests/support/sweep_setup.h"

namespace zel {
namespace {

struct LengthCase {
    const char* name;
    FilterKind kind;
    double fs, passLow, passHigh, stopLow, stopHigh, centre;
    std::int16_t periodCount;
    std::int32_t sampleCount;
};

class RunLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RunLength, PeriodsAndSamplesOfTheKind) {
    const LengthCase& c = GetParam();
    DesignState s{};
    s.spec.filterKind = c.kind;
    s.spec.sampleRateHz = c.fs;
    s.spec.passEdgeLowHz = c.passLow;
    s.spec.passEdgeHighHz = c.passHigh;
    s.spec.stopEdgeLowHz = c.stopLow;
    s.spec.stopEdgeHighHz = c.stopHigh;
    s.design.bandCentreHz = c.centre;
    const std::int16_t periodCount = computePeriodCount(s.spec, s.design);
    EXPECT_EQ(periodCount, c.periodCount);
    EXPECT_EQ(computeSampleCount(s.spec, periodCount), c.sampleCount);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RunLength,
    ::testing::Values(
        // Round(8000 * 8 / 1000) = 64; Round(8000 / 1000 * 64) = 512.
        LengthCase{"LowPass", FilterKind::LowPass, 8000, 0, 1000, 0, 1500, 0, 64, 512},
        // Round(8000 * 4 / 1500) = Round(21.33) = 21; Round(8000 / 1500 * 21) = 112.
        LengthCase{"HighPass", FilterKind::HighPass, 8000, 2000, 0, 1500, 0, 0, 21, 112},
        // Round(1000 * 7 / 200) = 35; Round(8000 / 800 * 35) = 350.
        LengthCase{"BandPass", FilterKind::BandPass, 8000, 900, 1100, 800, 1200, 1000, 35, 350},
        // Round(1000 * 7 / 400) = Round(17.5) = 18 (halves to even); Round(8000 / 700 * 18).
        LengthCase{"BandStop", FilterKind::BandStop, 8000, 700, 1300, 800, 1200, 1000, 18, 206},
        // Round(640) periods, 51200 samples cut to 6000.
        LengthCase{"LongRunIsCut", FilterKind::LowPass, 8000, 0, 100, 0, 150, 0, 640, 6000},
        // 8000 * 8 / 0.1 = 640000 periods: saturated at 32767, the run cut to 6000.
        LengthCase{"PeriodsBeyondSixteenBitsSaturate", FilterKind::LowPass, 8000, 0, 0.1, 0, 1, 0,
                   32767, 6000}),
    CaseName{});

// A cascade of pass-through sections with the given factors (all other coefficients 0).
DesignState passThrough(FilterKind kind, const std::vector<double>& factors,
                        std::int32_t sampleCount, double amplitude) {
    DesignState s{};
    s.spec.filterKind = kind;
    s.spec.sampleRateHz = 8000;
    s.real.signalAmplitude = amplitude;
    s.analysis.sampleCount = sampleCount;
    s.design.sectionCount = static_cast<std::int16_t>(factors.size());
    for (std::size_t k = 0; k < factors.size(); ++k) {
        s.design.normFactor[static_cast<int>(k) + 1] = factors[k];
    }
    return s;
}

TEST(ScalingPass, StoresTheSecondHalfOfTheRun) {
    // High-pass signal through one section: -1000 at odd n, 1000 at even n. 512 samples are
    // stored from n = 257 on, 256 places.
    DesignState s = passThrough(FilterKind::HighPass, {1}, 512, 1000);
    const auto stored = std::make_unique<ScalingOutputs>(storeScalingOutputs(
        testSignalOf(s.spec, s.design, s.real), s.design, s.analysis.sampleCount));
    EXPECT_EQ(stored->storedCount, 256);
    EXPECT_EQ(stored->outputs[1], -1000);
    EXPECT_EQ(stored->outputs[2], 1000);
    EXPECT_EQ(stored->outputs[256], 1000);
    EXPECT_EQ(stored->outputs[257], 0);
    runScalingPass(s.spec, s.design, s.real, s.analysis);
    EXPECT_EQ(s.analysis.measuredGain[1], 1);
}

TEST(ScalingPass, SectionsAreStoredInterleavedAndMeasuredAgainstTheSectionBefore) {
    DesignState s = passThrough(FilterKind::LowPass, {0.5, 3, 0.25}, 10, 100);
    const auto stored = std::make_unique<ScalingOutputs>(storeScalingOutputs(
        testSignalOf(s.spec, s.design, s.real), s.design, s.analysis.sampleCount));
    // n = 6..10, sections 1, 2, 3 each.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stored->outputs[3 * i + 1], 50);
        EXPECT_EQ(stored->outputs[3 * i + 2], 150);
        EXPECT_EQ(stored->outputs[3 * i + 3], 37.5);
    }
    EXPECT_EQ(stored->storedCount, 15);
    EXPECT_EQ(stored->outputs[16], 0);
    runScalingPass(s.spec, s.design, s.real, s.analysis);
    EXPECT_EQ(s.analysis.measuredGain[1], 0.5);
    EXPECT_EQ(s.analysis.measuredGain[2], 3);
    EXPECT_EQ(s.analysis.measuredGain[3], 0.25);
}

TEST(ScalingPass, StopsAtTheLastPlaceButOne) {
    // 20 sections, 3000 stored samples: the pass ends when 5999 places are full.
    DesignState s = passThrough(FilterKind::LowPass, std::vector<double>(20, 1), 6000, 100);
    const auto stored = std::make_unique<ScalingOutputs>(storeScalingOutputs(
        testSignalOf(s.spec, s.design, s.real), s.design, s.analysis.sampleCount));
    EXPECT_EQ(stored->storedCount, 5999);
    EXPECT_EQ(stored->outputs[5999], 100);
    EXPECT_EQ(stored->outputs[6000], 0);  // not a place the pass writes
    runScalingPass(s.spec, s.design, s.real, s.analysis);
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(s.analysis.measuredGain[k], 1) << k;
    }
}

TEST(ScalingPass, AZeroPeakGivesAGainOfZeroNotADivisionByZero) {
    // Section 1 passes nothing: its gain is 0 and section 2 has nothing to be measured against.
    DesignState s = passThrough(FilterKind::LowPass, {0, 2}, 100, 100);
    runScalingPass(s.spec, s.design, s.real, s.analysis);
    EXPECT_EQ(s.analysis.measuredGain[1], 0);
    EXPECT_EQ(s.analysis.measuredGain[2], 0);
}

// One sweep frequency and the reference run through a cascade with measured gains 1.
DesignState sweepSetup(std::vector<double> factors, double start, double end, double step) {
    DesignState s = passThrough(FilterKind::LowPass, factors, 64, 1000);
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        s.analysis.measuredGain[k] = 1;
    }
    s.real.aluBits = 24;
    s.real.adcBits = 12;
    armSweep(s.real, start, step, end);
    return s;
}

struct SweepCase {
    const char* name;
    double start, end, step;
    std::int16_t responseCount;
    double lastFrequency;  // the last frequency measured
};

class Sweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(Sweep, MeasuresEveryFrequencyBelowTheEndThenTheReference) {
    const SweepCase& c = GetParam();
    DesignState s = sweepSetup({1}, c.start, c.end, c.step);
    RunRecorder runs;
    sweepState(s, runs.progress());
    EXPECT_EQ(s.analysis.responseCount, c.responseCount);
    // The runs were those of the plan: its frequencies, then the reference run.
    const std::vector<PlannedRun> plan = planRuns(s.real);
    ASSERT_EQ(plan.size(), static_cast<std::size_t>(c.responseCount) + 1);
    EXPECT_EQ(plan[plan.size() - 2].frequencyHz, c.lastFrequency);
    std::vector<std::int16_t> indices;
    for (std::int16_t i = 1; i <= c.responseCount; ++i) {
        indices.push_back(i);
    }
    indices.push_back(0);
    EXPECT_EQ(runs.runIndices(), indices);
    // The reference run of a low-pass is the constant amplitude through the cascade.
    EXPECT_EQ(s.analysis.referenceAmplitude, 1000);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, Sweep,
                         ::testing::Values(SweepCase{"EndOnAStep", 100, 500, 100, 4, 400},
                                           SweepCase{"EndBetweenSteps", 100, 550, 100, 5, 500},
                                           SweepCase{"StartAtTheEnd", 300, 300, 100, 1, 300},
                                           SweepCase{"StartAboveTheEnd", 500, 100, 100, 1, 500}),
                         CaseName{});

TEST(Sweep, AmplitudesAreTheSettledPeaksOfTheLastQuarter) {
    // 2000 Hz at 8000 Hz: 0, 1000, 0, -1000, ... (drifting slowly); the peak is 1000.
    DesignState s = sweepSetup({1}, 2000, 2500, 1000);
    sweepState(s);
    EXPECT_EQ(s.analysis.responseAmplitude[1], 1000);
    // Halved by the section: Round(500).
    DesignState half = sweepSetup({0.5}, 2000, 2500, 1000);
    sweepState(half);
    EXPECT_EQ(half.analysis.responseAmplitude[1], 500);
    EXPECT_EQ(half.analysis.referenceAmplitude, 500);
}

TEST(Sweep, CountsEverySampleOnFromOneAcrossTheRuns) {
    DesignState s = sweepSetup({1}, 100, 300, 100);
    RunRecorder runs;
    sweepState(s, runs.progress());
    ASSERT_EQ(runs.runs.size(), 3U);
    // Counts run on from 1 across the frequencies and the reference run.
    std::int32_t expected = 1;
    for (const RecordedRun& run : runs.runs) {
        EXPECT_EQ(run.firstCount, expected);
        EXPECT_GT(run.samples, 0);
        expected += run.samples;
    }
    EXPECT_EQ(s.analysis.iterationCount, expected);
}

struct ThresholdCase {
    const char* name;
    std::int16_t adcBits;
    double amplitude;
    int referenceRunLength;
};

class ReferenceThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ReferenceThreshold, IsAHundredthOfTheConverterRange) {
    // The first frequency is 0 Hz (all zeros); the reference run's output is the constant
    // amplitude. 100 samples: the last quarter starts at n = 75. An amplitude within the
    // threshold of the peak 0 settles at once (the 21st close sample is n = 95); one that is
    // not becomes the peak at n = 75 and the following 21 samples settle (n = 96).
    const ThresholdCase& c = GetParam();
    DesignState s = sweepSetup({1}, 0, 1, 100);
    s.real.adcBits = c.adcBits;
    s.real.signalAmplitude = c.amplitude;
    s.analysis.sampleCount = 100;
    RunRecorder runs;
    sweepState(s, runs.progress());
    ASSERT_EQ(runs.runs.size(), 2U);
    EXPECT_EQ(runs.runs[0].samples, 95);
    EXPECT_EQ(runs.runs[1].samples, c.referenceRunLength);
    EXPECT_EQ(s.analysis.referenceAmplitude, c.amplitude);
}

INSTANTIATE_TEST_SUITE_P(ConverterBits, ReferenceThreshold,
                         // 2^11/100 = 20.48 and 2^12/100 = 40.96.
                         ::testing::Values(ThresholdCase{"Adc12Within", 12, 20, 95},
                                           ThresholdCase{"Adc12Outside", 12, 21, 96},
                                           ThresholdCase{"Adc13Within", 13, 40, 95},
                                           ThresholdCase{"Adc13Outside", 13, 41, 96}),
                         CaseName{});

TEST(Sweep, LaterFrequenciesSettleWithinAFiftiethOfThePeakBefore) {
    // The second frequency, 4000 Hz, gives samples that round to 0. After a first frequency
    // of 0 Hz (peak 0) its threshold is 0 and nothing is closer than that: all 100 samples
    // run. After 2000 Hz (peak 1000, threshold 20) it settles at n = 95.
    for (const double first : {0.0, 2000.0}) {
        DesignState s = sweepSetup({1}, first, 4001, 4000 - first);
        s.analysis.sampleCount = 100;
        RunRecorder runs;
        sweepState(s, runs.progress());
        ASSERT_EQ(s.analysis.responseCount, 2);
        EXPECT_EQ(s.analysis.responseAmplitude[2], 0);
        EXPECT_EQ(runs.runs[1].samples, first == 0 ? 100 : 95) << first;
    }
}

TEST(Sweep, ARunThatNeverSettlesRunsAllItsSamples) {
    // An integrator (pole at 1): the output grows by 100 every sample, never within 20.48.
    DesignState s = sweepSetup({1}, 0, 1, 100);
    s.design.sectionCoeffs[1].a1 = -1;
    s.real.signalAmplitude = 100;
    s.analysis.sampleCount = 100;
    RunRecorder runs;
    sweepState(s, runs.progress());
    ASSERT_EQ(runs.runs.size(), 2U);
    EXPECT_EQ(runs.runs[1].samples, 100);
    EXPECT_EQ(s.analysis.referenceAmplitude, 10000);
}

TEST(Sweep, AOneSampleRunTakesItsOnlySampleAsThePeak) {
    DesignState s = sweepSetup({1}, 0, 1, 100);
    s.analysis.sampleCount = 1;
    sweepState(s);
    EXPECT_EQ(s.analysis.responseAmplitude[1], 0);
    EXPECT_EQ(s.analysis.referenceAmplitude, 1000);
}

// Four samples at 0 Hz, then a reference run of the constant 1000 with 8-bit words.
DesignState eightBitRuns(std::vector<double> factors) {
    DesignState s = sweepSetup(std::move(factors), 0, 1, 100);
    s.real.aluBits = 8;
    s.analysis.sampleCount = 4;
    s.real.signalAmplitude = 1000;
    return s;
}

TEST(Sweep, LogsEveryOverflowOfEverySectionInEveryRun) {
    // First frequency (0 Hz): no overflow. Reference run: section 1 saturates at 128 every
    // sample, section 2 gives 13.
    DesignState s = eightBitRuns({1, 0.1});
    const auto one = sweepState(s);
    EXPECT_EQ(one->sweepOverflows[1][1], SectionOverflowLog{});
    EXPECT_EQ(one->referenceOverflows[1], (SectionOverflowLog{4, 1, 4}));
    EXPECT_EQ(one->referenceOverflows[2], SectionOverflowLog{});
    // With section 2 at 1 both saturate on every sample.
    DesignState t = eightBitRuns({1, 1});
    const auto both = sweepState(t);
    EXPECT_EQ(both->referenceOverflows[1], (SectionOverflowLog{4, 1, 4}));
    EXPECT_EQ(both->referenceOverflows[2], (SectionOverflowLog{4, 1, 4}));
    EXPECT_EQ(both->largestMagnitude[1], 128);
    EXPECT_EQ(both->largestMagnitude[2], 128);
}

TEST(Sweep, AStopAskedForBeforeTheSweepRunsNothing) {
    DesignState s = sweepSetup({1}, 100, 1000, 100);
    RunRecorder runs;
    runs.token.request();
    const auto result = sweepState(s, runs.progress());
    EXPECT_EQ(result->outcome, RunOutcome::Cancelled);
    EXPECT_TRUE(runs.runs.empty());
    EXPECT_EQ(result->responseCount, 0);
}

TEST(Sweep, AStopAskedForAfterARunStopsTheStraightforwardRunsToo) {
    DesignState s = sweepSetup({1}, 100, 1000, 100);
    RunRecorder runs;
    runs.cancelAfterRuns = 3;
    EXPECT_EQ(sweepState(s, runs.progress(), {.plainRuns = true})->outcome, RunOutcome::Cancelled);
    EXPECT_EQ(runs.runs.size(), 3U);
}

TEST(Sweep, ASweepWithoutAStopIsCompleted) {
    DesignState s = sweepSetup({1}, 100, 1000, 100);
    RunRecorder runs;
    EXPECT_EQ(sweepState(s, runs.progress())->outcome, RunOutcome::Completed);
    EXPECT_EQ(runs.runIndices().back(), 0);
}

TEST(Sweep, StopsAfterAThousandFrequencies) {
    DesignState s = sweepSetup({1}, 0, 2000, 1);
    s.analysis.sampleCount = 2;
    RunRecorder runs;
    sweepState(s, runs.progress());
    EXPECT_EQ(s.analysis.responseCount, 1000);
    EXPECT_EQ(runs.runIndices().back(), 0);
}

// One low-pass section 0.1 (1 + 2 z^-1 + z^-2) / (1 - z^-1 + 0.25 z^-2): zeros at -1, a double
// pole at 0.5, gain 1.6 at 0 Hz. Its response, from the transfer function itself.
DesignState dampedLowPass() {
    DesignState s = passThrough(FilterKind::LowPass, {0.1}, 4000, 1000);
    Section& c = s.design.sectionCoeffs[1];
    c.b2 = 1;
    c.b1 = 2;
    c.a2 = 0.25;
    c.a1 = -1;
    return s;
}

double dampedLowPassGain(double frequencyHz, double scale) {
    // The test signals' angle per sample, with their circle constant.
    const double w = frequencyHz * 2 * 3.14159 / 8000;
    const std::complex<double> z1 = std::polar(1.0, -w);
    return std::abs(scale * (1.0 + 2.0 * z1 + z1 * z1) / (1.0 - z1 + 0.25 * z1 * z1));
}

TEST(ScalingPass, MeasuresTheGainOfARealSectionAtTheTestSignal) {
    // The transient (0.5^n) is gone long before the stored second half.
    DesignState s = dampedLowPass();
    runScalingPass(s.spec, s.design, s.real, s.analysis);
    EXPECT_NEAR(s.analysis.measuredGain[1], 1.6, 1e-12);
}

TEST(Sweep, AmplitudesFollowTheSectionsResponseWithinTheQuantisation) {
    DesignState s = dampedLowPass();
    s.analysis.measuredGain[1] = 1.6;  // scaled to unit gain at 0 Hz: g = 0.1 / 1.6
    s.real.aluBits = 24;
    s.real.adcBits = 12;
    armSweep(s.real, 100, 200, 700);
    sweepState(s);
    ASSERT_EQ(s.analysis.responseCount, 3);
    // The largest of N samples per period lies within an angle of pi/N of the crest, so at
    // least cos(pi f / fs) of it; integer states add a few units either way.
    for (int i = 1; i <= 3; ++i) {
        const double frequency = 100 + 200 * (i - 1);
        const double crest = 1000 * dampedLowPassGain(frequency, 0.0625);
        EXPECT_GE(s.analysis.responseAmplitude[i], crest * std::cos(3.14159 * frequency / 8000) - 3)
            << i;
        EXPECT_LE(s.analysis.responseAmplitude[i], crest + 3) << i;
    }
    EXPECT_NEAR(s.analysis.referenceAmplitude, 1000, 3);
}

}  // namespace
}  // namespace zel
