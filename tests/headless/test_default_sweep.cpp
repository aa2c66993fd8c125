#include "headless/default_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "fixedpoint/sweep_plan.h"
#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

Specification mask(FilterKind kind, double fs, double passLow, double passHigh, double stopLow,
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
    double startHz;
    double stepHz;
    int passPoints;
    int stopPoints;
};

class DefaultSweep : public ::testing::TestWithParam<SweepCase> {};

// From a step and a half above 0 Hz to half the sampling rate, with points in every band.
TEST_P(DefaultSweep, CoversEveryBandUpToHalfTheSamplingRate) {
    const SweepCase& c = GetParam();
    const SweepOption sweep = defaultSweep(c.spec);
    EXPECT_DOUBLE_EQ(sweep.stepHz, c.stepHz);
    EXPECT_EQ(sweep.startHz, c.startHz);
    EXPECT_EQ(sweep.endHz, c.spec.sampleRateHz / 2);
    const BandPoints points = bandPoints(c.spec, realised(sweep));
    EXPECT_EQ(points.pass, c.passPoints);
    EXPECT_EQ(points.stop, c.stopPoints);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, DefaultSweep,
    ::testing::Values(
        // fs/200 where every band holds four steps of it.
        SweepCase{{"LowPass"}, mask(FilterKind::LowPass, 8000, 0, 1000, 0, 1500), 60, 40, 24, 63},
        // A stop band below 500 Hz at 48 kHz: the sweep from 1000 Hz missed it. A step and a
        // half of fs/384 is 187.5 Hz, and the sweep starts on whole hertz.
        SweepCase{{"HighPassNarrowStopBand"},
                  mask(FilterKind::HighPass, 48000, 2000, 0, 500, 0),
                  188,
                  125,
                  176,
                  3},
        SweepCase{{"NarrowBandPass"},
                  mask(FilterKind::BandPass, 48000, 4000, 4100, 3900, 4200),
                  38,
                  25,
                  4,
                  947},
        // A band narrower than four steps of fs/2000: the finest step; from its step and a half
        // (36 Hz) the sweep jumps over the band, from 41 Hz one point lies in it (40 Hz would
        // put 16000 Hz, fs/3, in).
        SweepCase{{"FinestStep"},
                  mask(FilterKind::BandPass, 48000, 4000, 4010, 3990, 4020),
                  41,
                  24,
                  1,
                  998},
        // No mask (a cascade's file without --pass and --stop): fs/200; every point counts as
        // stop band, none as pass band.
        SweepCase{{"NoEdges"}, mask(FilterKind::LowPass, 8000, 0, 0, 0, 0), 60, 40, 0, 99}),
    CaseName{});

// The samples after which the sine at `hertz` repeats: fs / gcd(f, fs), on half hertz (the
// frequencies these sweeps reach are whole or half hertz).
std::int64_t samplePeriod(double hertz, double sampleRateHz) {
    const auto f = static_cast<std::int64_t>(std::llround(hertz * 2));
    const auto fs = static_cast<std::int64_t>(std::llround(sampleRateHz * 2));
    EXPECT_EQ(static_cast<double>(f), hertz * 2) << "not on half hertz";
    return fs / std::gcd(f, fs);
}

struct PeriodCase : NamedCase {
    Specification spec;
};

class DefaultSweepPeriods : public ::testing::TestWithParam<PeriodCase> {};

// A sine that repeats every p samples reads its settled peak up to cos(pi/p) below the crest;
// on the grid of fs/200 the sweep measured fs/4 (p = 4, 3 dB at worst) and fs/8.
TEST_P(DefaultSweepPeriods, NoFrequencyRepeatsInFewerThanSixteenSamples) {
    const Specification& spec = GetParam().spec;
    for (const PlannedRun& run : planRuns(realised(defaultSweep(spec)))) {
        if (run.sweep) {
            EXPECT_GE(samplePeriod(run.frequencyHz, spec.sampleRateHz), 16) << run.frequencyHz;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, DefaultSweepPeriods,
    ::testing::Values(
        PeriodCase{{"LowPass8000"}, mask(FilterKind::LowPass, 8000, 0, 1000, 0, 1500)},
        PeriodCase{{"HighPass48000"}, mask(FilterKind::HighPass, 48000, 4000, 0, 1000, 0)},
        PeriodCase{{"BandPass48000"}, mask(FilterKind::BandPass, 48000, 4000, 8000, 3000, 10000)},
        PeriodCase{{"HighPass44100"}, mask(FilterKind::HighPass, 44100, 4000, 0, 1000, 0)},
        PeriodCase{{"FinestStep"}, mask(FilterKind::BandPass, 48000, 4000, 4010, 3990, 4020)},
        PeriodCase{{"NarrowBandPass"}, mask(FilterKind::BandPass, 48000, 4000, 4100, 3900, 4200)},
        PeriodCase{{"NoEdges96000"}, mask(FilterKind::LowPass, 96000, 0, 0, 0, 0)}),
    CaseName{});

using Arguments = std::vector<std::string>;

nlohmann::json jsonReport(Arguments arguments) {
    arguments.insert(arguments.end(),
                     {"--adc", "16", "--alu", "32", "--amplitude", "20000", "--format", "json"});
    const CommandResult result = runZelmorin(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

// The measured and the exact response (what the fixed-point runs compute without their
// rounding) at the default sweep's points from lowHz to highHz.
struct BandReading {
    double worstShortfallDb = 0;  // the most the measured dB lies below the exact one
    double measuredRippleDb = 0;
    double exactRippleDb = 0;
};

BandReading readBand(const nlohmann::json& report, double lowHz, double highHz) {
    std::vector<double> measured;
    std::vector<double> exact;
    BandReading reading;
    for (const auto& point : report.at("response").at("points")) {
        const double hertz = point.at("frequencyHz").get<double>();
        if (hertz >= lowHz && hertz <= highHz) {
            measured.push_back(point.at("db").get<double>());
            exact.push_back(point.at("expectedDb").get<double>());
            reading.worstShortfallDb =
                std::max(reading.worstShortfallDb, exact.back() - measured.back());
        }
    }
    EXPECT_GE(measured.size(), 4U);
    const auto spread = [](const std::vector<double>& dbs) {
        const auto [low, high] = std::minmax_element(dbs.begin(), dbs.end());
        return *high - *low;
    };
    reading.measuredRippleDb = spread(measured);
    reading.exactRippleDb = spread(exact);
    return reading;
}

// A Butterworth high-pass at 48 kHz read 1.6 dB low at 12 kHz, fs/4, where its exact response
// is flat; every pass-band point of the default sweep now reads within 0.1 dB of it.
TEST(DefaultSweepMeasures, TheHighPassPassBandAsItsExactResponse) {
    const nlohmann::json report =
        jsonReport({"design", "--kind", "hp", "--approx", "butterworth", "--fs", "48000", "--pass",
                    "4000", "--stop", "1000", "--attenuation", "40", "--ripple", "1"});
    EXPECT_LT(readBand(report, 4000, 24000).worstShortfallDb, 0.1);
}

// scipy's elliptic band-pass (tests/fixtures/scipy_ellip_bandpass) read 0.48 dB low at
// 6000 Hz, fs/8, so its ripple measured 0.64 dB against 0.50 exact.
TEST(DefaultSweepMeasures, TheEllipticBandPassRippleAsItsExactOne) {
    const nlohmann::json report = jsonReport(
        {"analyse", "--sos",
         std::string(ZEL_SOURCE_DIR) + "/tests/fixtures/scipy_ellip_bandpass/sos.txt", "--fs",
         "48000", "--kind", "bp", "--pass", "4000,8000", "--stop", "3000,10000"});
    const BandReading pass = readBand(report, 4000, 8000);
    EXPECT_LT(pass.worstShortfallDb, 0.05);
    EXPECT_NEAR(pass.measuredRippleDb, pass.exactRippleDb, 0.05);
}

// With the design's own ripple of 0.5 dB the band-pass's mask holds from 13 coefficient bits
// rounded to the nearest word; on the former sweep no width held it.
TEST(DefaultSweepMeasures, TheEllipticBandPassHoldsItsOwnRippleInExplore) {
    const CommandResult result =
        runZelmorin({"explore",
                     "--sos",
                     std::string(ZEL_SOURCE_DIR) + "/tests/fixtures/scipy_ellip_bandpass/sos.txt",
                     "--fs",
                     "48000",
                     "--kind",
                     "bp",
                     "--pass",
                     "4000,8000",
                     "--stop",
                     "3000,10000",
                     "--attenuation",
                     "47.5",
                     "--ripple",
                     "0.5",
                     "--adc",
                     "16",
                     "--alu",
                     "16",
                     "--amplitude",
                     "20000",
                     "--coeff",
                     "12:16",
                     "--quantise",
                     "nearest"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Самое дешевое сочетание, выполняющее маску: коэффициенты 13, АЛУ "
                              "16, АЦП 16 бит"),
              std::string::npos)
        << result.out;
}

TEST(SweepCoveringBands, IsTheDefaultWhereItReachesEveryBand) {
    const Specification spec = mask(FilterKind::LowPass, 8000, 0, 1000, 0, 1500);
    const std::optional<SweepOption> sweep = sweepCoveringBands(spec);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->startHz, 60);
    EXPECT_EQ(sweep->stepHz, 40);
}

// A pass band of a tenth of a hertz between whole hertz and between stop bands: the default's
// frequencies are whole hertz and jump over it; one sweep across the transition bands does.
TEST(SweepCoveringBands, SpansTheTransitionsWhereTheDefaultMissesABand) {
    const Specification spec = mask(FilterKind::BandPass, 48000, 3985.9, 3985.99, 3000, 5000);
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
                              "частоты во всех полосах дает, например, --sweep 60:4000:40"),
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
                              "частоты во всех полосах дает, например, --sweep 60:4000:40\n"),
              std::string::npos)
        << result.out;
}

}  // namespace
}  // namespace zel
