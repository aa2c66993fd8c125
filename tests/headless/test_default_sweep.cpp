#include "headless/default_sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

Specification mask(std::uint8_t kind, double fs, double passLow, double passHigh, double stopLow,
                   double stopHigh) {
    Specification spec;
    spec.filterKind = kind;
    spec.sampleRateHz = fs;
    spec.passEdgeLowHz = passLow;
    spec.passEdgeHighHz = passHigh;
    spec.stopEdgeLowHz = stopLow;
    spec.stopEdgeHighHz = stopHigh;
    return spec;
}

Realisation realised(const SweepOption& sweep) {
    Realisation real;
    real.sweepStartHz = sweep.startHz;
    real.sweepEndHz = sweep.endHz;
    real.sweepStepHz = sweep.stepHz;
    return real;
}

struct SweepCase : NamedCase {
    Specification spec;
    double stepHz;
    int passPoints;
    int stopPoints;
};

class DefaultSweep : public ::testing::TestWithParam<SweepCase> {};

// From one step above 0 Hz to half the sampling rate, with points in every band.
TEST_P(DefaultSweep, CoversEveryBandUpToHalfTheSamplingRate) {
    const SweepCase& c = GetParam();
    const SweepOption sweep = defaultSweep(c.spec);
    EXPECT_DOUBLE_EQ(sweep.stepHz, c.stepHz);
    EXPECT_EQ(sweep.startHz, sweep.stepHz);
    EXPECT_EQ(sweep.endHz, c.spec.sampleRateHz / 2);
    const BandPoints points = bandPoints(c.spec, realised(sweep));
    EXPECT_EQ(points.pass, c.passPoints);
    EXPECT_EQ(points.stop, c.stopPoints);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, DefaultSweep,
    ::testing::Values(
        // fs/200 where every band holds four steps of it.
        SweepCase{{"LowPass"}, mask(LowPass, 8000, 0, 1000, 0, 1500), 40, 25, 62},
        // A stop band below 500 Hz at 48 kHz: the sweep from 1000 Hz missed it.
        SweepCase{{"HighPassNarrowStopBand"}, mask(HighPass, 48000, 2000, 0, 500, 0), 125, 176, 4},
        SweepCase{{"NarrowBandPass"}, mask(BandPass, 48000, 4000, 4100, 3900, 4200), 25, 5, 948},
        // A band narrower than four steps of fs/2000: the finest step, still one point in it.
        SweepCase{{"FinestStep"}, mask(BandPass, 48000, 4000, 4010, 3990, 4020), 24, 1, 998},
        // No mask (a cascade's file without --pass and --stop): fs/200; every point counts as
        // stop band, none as pass band.
        SweepCase{{"NoEdges"}, mask(LowPass, 8000, 0, 0, 0, 0), 40, 0, 99}),
    CaseName{});

TEST(SweepCoveringBands, IsTheDefaultWhereItReachesEveryBand) {
    const Specification spec = mask(LowPass, 8000, 0, 1000, 0, 1500);
    const std::optional<SweepOption> sweep = sweepCoveringBands(spec);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->startHz, 40);
    EXPECT_EQ(sweep->stepHz, 40);
}

// A pass band of 10 Hz between stop bands: the default's finest step, 24 Hz, jumps over it; one
// across the transition bands does.
TEST(SweepCoveringBands, SpansTheTransitionsWhereTheDefaultMissesABand) {
    const Specification spec = mask(BandPass, 48000, 4010, 4020, 3000, 5000);
    const BandPoints missed = bandPoints(spec, realised(defaultSweep(spec)));
    ASSERT_EQ(missed.pass, 0);
    const std::optional<SweepOption> sweep = sweepCoveringBands(spec);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->startHz, 3000);
    const BandPoints points = bandPoints(spec, realised(*sweep));
    EXPECT_GT(points.pass, 0);
    EXPECT_GE(points.stop, 2);
}

TEST(SweepCoveringBands, ExploreNamesItWhenTheGivenSweepMissesABand) {
    const CommandResult result = runZelmorin(
        {"explore", "--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass", "1000",
         "--stop", "1500", "--attenuation", "40", "--ripple", "1", "--sweep", "100:900:100"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--sweep: ни одной частоты в полосе задержки, маску не проверить; "
                              "частоты во всех полосах дает, например, --sweep 40:4000:40"),
              std::string::npos)
        << result.err;
}

// The text report of a cascade file whose sweep misses a band names one that would not.
TEST(SweepCoveringBands, TheTextReportNamesItWhenTheGivenSweepMissesABand) {
    const CommandResult result = runZelmorin(
        {"design", "--kind", "lp", "--approx", "chebyshev", "--fs", "8000", "--pass", "1000",
         "--stop", "1500", "--attenuation", "40", "--ripple", "1", "--sweep", "100:900:100"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Маска не проверена: развертка не задевает полосу задержки; "
                              "частоты во всех полосах дает, например, --sweep 40:4000:40\n"),
              std::string::npos)
        << result.out;
}

}  // namespace
}  // namespace zel
