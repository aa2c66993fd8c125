#include "fixedpoint/fast_signal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fixedpoint/analysis.h"
#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_engine.h"
#include "platform/program_error.h"
#include "tests/support/case_names.h"
#include "tests/support/sweep_comparison.h"

namespace zel {
namespace {

std::string nameOf(LaneIsa isa) {
    static const char* const names[] = {"baseline", "avx2", "avx512"};
    return names[static_cast<int>(isa)];
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct SignalCase : NamedCase {
    RunSignal signal;
};

class FastSignal : public ::testing::TestWithParam<SignalCase> {};

// Every sample, in blocks that start and end inside a vector, is runInputSample's to the bit
// (an amplitude of 1 makes many products in (-1/2, 0), whose Round is +0, not -0), and nothing
// outside the block is written.
TEST_P(FastSignal, GivesThePerSampleValuesBitForBit) {
    const RunSignal& r = GetParam().signal;
    constexpr std::int32_t kLast = 3001;
    constexpr double kUntouched = -12345.5;
    for (LaneIsa isa : availableLaneIsas()) {
        std::vector<double> out(kLast + 2, kUntouched);
        std::int32_t first = 1;
        for (std::int32_t last : {1, 6, 7, 100, 1001, kLast}) {
            computeRunInput(isa, r, first, last, out.data());
            first = last + 1;
        }
        EXPECT_EQ(out[0], kUntouched) << nameOf(isa);
        EXPECT_EQ(out[kLast + 1], kUntouched) << nameOf(isa);
        for (std::int32_t n = 1; n <= kLast; ++n) {
            const double expected = runInputSample(r.signal, r.sweep, r.frequencyHz, n);
            const auto at = static_cast<std::size_t>(n);
            ASSERT_TRUE(sameBits(out[at], expected))
                << nameOf(isa) << " sample " << n << ": " << out[at] << " vs " << expected;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FastSignal,
    ::testing::Values(
        SignalCase{{"Sweep"}, {{FilterKind::BandStop, 0, 8000, 2000}, true, 1234.5}},
        SignalCase{{"SweepOfAmplitudeOne"}, {{FilterKind::LowPass, 0, 8000, 1}, true, 97.3}},
        SignalCase{{"SweepAtFullScale"}, {{FilterKind::BandPass, 0, 44100, 32767}, true, 440}},
        SignalCase{{"SweepAtTheSamplingRate"}, {{FilterKind::LowPass, 0, 8000, 1000}, true, 8000}},
        SignalCase{{"SweepAtZero"}, {{FilterKind::LowPass, 0, 8000, 1000}, true, 0}},
        SignalCase{{"SweepFarAboveTheSamplingRate"},
                   {{FilterKind::LowPass, 0, 8, 3000}, true, 1.5e9}},
        // Arguments pass 2^24 near sample 1000, inside a vector: the polynomial's last ones,
        // then the library's.
        SignalCase{{"SweepAcrossThePolynomialsRange"},
                   {{FilterKind::LowPass, 0, 8, 3000}, true, 21361.5}},
        SignalCase{{"BandPass"}, {{FilterKind::BandPass, 1234, 8000, 3000}, false, 0}},
        SignalCase{{"HighPass"}, {{FilterKind::HighPass, 0, 8000, 3000}, false, 0}},
        SignalCase{{"HighPassOfAmplitudeOne"}, {{FilterKind::HighPass, 0, 8000, 1}, false, 0}},
        SignalCase{{"LowPass"}, {{FilterKind::LowPass, 0, 8000, 2047.5}, false, 0}},
        SignalCase{{"BandStop"}, {{FilterKind::BandStop, 0, 8000, 100}, false, 0}}),
    CaseName{});

// The wave's value at sample n, as the per-sample functions compute it.
double waveAt(const RunSignal& r, std::int32_t n) {
    const TestSignal& t = r.signal;
    if (r.sweep) {
        return std::sin(((r.frequencyHz * 2) * kCircle * n) / t.sampleRateHz);
    }
    if (t.filterKind == FilterKind::HighPass) {
        return std::cos(n * kCircle);
    }
    return std::sin(((n * kFullCircle) * t.bandCentreHz) / t.sampleRateHz);
}

// The amplitude near (k + fraction) / wave whose product with the wave comes closest to
// k + fraction.
double amplitudeFor(double wave, double k, double fraction) {
    const double target = k + fraction;
    double best = target / wave;
    double a = std::nextafter(best, 0.0);
    for (int i = 0; i < 64; ++i) {
        a = std::nextafter(a, 0.0);
    }
    for (int i = 0; i < 128; ++i) {
        a = std::nextafter(a, std::numeric_limits<double>::infinity());
        if (std::fabs(a * wave - target) < std::fabs(best * wave - target)) {
            best = a;
        }
    }
    return best;
}

struct NearHalfCase : NamedCase {
    RunSignal signal;  // its amplitude is chosen by the test
    std::int32_t n;
    double fraction;  // of amplitude x wave
    bool fallsBack;
};

class FastSignalNearAHalf : public ::testing::TestWithParam<NearHalfCase> {};

// Amplitude x sine within 1e-12 of a half (on it, and a few tenths of a picounit either side):
// the sample is taken from std::sin, and it is Round of std::sin's product. A quarter away,
// the fast value itself is taken, and it is the same.
TEST_P(FastSignalNearAHalf, FallsBackToStdSinExactlyThere) {
    const NearHalfCase& c = GetParam();
    RunSignal r = c.signal;
    const double wave = waveAt(r, c.n);
    // A positive amplitude: the product has the sign of the wave.
    const double k = wave > 0 ? 700 : -701;
    r.signal.signalAmplitude = amplitudeFor(wave, k, c.fraction);
    const double product = r.signal.signalAmplitude * waveAt(r, c.n);
    ASSERT_LT(std::fabs(product - (k + c.fraction)), 1e-13);
    const double expected = std::nearbyint(product);
    for (LaneIsa isa : availableLaneIsas()) {
        const auto last = static_cast<std::size_t>(c.n);
        std::vector<double> out(last + 1, 0.0);
        EXPECT_EQ(computeRunInput(isa, r, c.n, c.n, out.data()), c.fallsBack ? 1 : 0)
            << nameOf(isa);
        EXPECT_EQ(out[last], expected) << nameOf(isa);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waves, FastSignalNearAHalf,
    ::testing::Values(
        NearHalfCase{
            {"SweepSineOnTheHalf"}, {{FilterKind::LowPass, 0, 8000, 0}, true, 1000}, 1, 0.5, true},
        NearHalfCase{{"SweepSineJustAbove"},
                     {{FilterKind::LowPass, 0, 8000, 0}, true, 1000},
                     1,
                     0.5 + 3e-13,
                     true},
        NearHalfCase{{"SweepSineJustBelow"},
                     {{FilterKind::LowPass, 0, 8000, 0}, true, 1000},
                     1,
                     0.5 - 3e-13,
                     true},
        NearHalfCase{{"NegativeSweepSine"},
                     {{FilterKind::LowPass, 0, 8000, 0}, true, 1000},
                     5,
                     0.5 + 3e-13,
                     true},
        NearHalfCase{{"BandPassSine"},
                     {{FilterKind::BandPass, 1234, 8000, 0}, false, 0},
                     2,
                     0.5 - 3e-13,
                     true},
        NearHalfCase{{"HighPassCosine"},
                     {{FilterKind::HighPass, 0, 8000, 0}, false, 0},
                     5,
                     0.5 + 3e-13,
                     true},
        NearHalfCase{{"SweepSineAQuarterAway"},
                     {{FilterKind::LowPass, 0, 8000, 0}, true, 1000},
                     1,
                     0.25,
                     false},
        NearHalfCase{{"HighPassCosineAQuarterAway"},
                     {{FilterKind::HighPass, 0, 8000, 0}, false, 0},
                     5,
                     0.25,
                     false}),
    CaseName{});

// A cascade of identical sections, g = 1, b1 = 0.5, b2 = 0.25, a1 = -0.5, a2 = 0.25, in
// 16-bit arithmetic, ready for runs of 100 samples.
DesignState plainCascade(int sections) {
    DesignState s{};
    s.spec.filterKind = FilterKind::LowPass;
    s.design.sectionCount = static_cast<std::int16_t>(sections);
    for (int k = 1; k <= sections; ++k) {
        s.design.sectionCoeffs[k].b1 = 0.5;
        s.design.sectionCoeffs[k].b2 = 0.25;
        s.design.sectionCoeffs[k].a1 = -0.5;
        s.design.sectionCoeffs[k].a2 = 0.25;
        s.design.normFactor[k] = 1;
        s.analysis.measuredGain[k] = 1;
    }
    s.real.aluBits = 16;
    s.spec.sampleRateHz = 8000;
    s.analysis.sampleCount = 100;
    return s;
}

// The engine meets a sample within 1e-12 of a half in the second block of a run, which the
// kernel computes between its steps for short cascades and the engine itself for long ones:
// the sample comes from std::sin, and the run is the per-sample run's, bit for bit.
TEST(FastSignalInTheEngine, ASampleNearAHalfFallsBackAndTheRunIsTheReferences) {
    constexpr std::int32_t kNearHalf = 41;
    for (int sections : {1, 8, 20}) {
        DesignState design = plainCascade(sections);
        const PlannedRun run{true, 1000};
        RunSignal r{testSignalOf(design.spec, design.design, design.real), run.sweep,
                    run.frequencyHz};
        design.real.signalAmplitude = amplitudeFor(waveAt(r, kNearHalf), 700, 0.5 + 3e-13);
        const RunSetup setup{
            sweepCascadeOf(design.spec, design.design, design.real, design.analysis), run};
        const auto referenceWork = std::make_unique<RunWork>();
        const std::int32_t referenceEnd = runFixedPoint(setup, *referenceWork);
        for (LaneIsa isa : availableLaneIsas()) {
            const auto engineWork = std::make_unique<RunWork>();
            SweepEngine engine({isa});
            EXPECT_EQ(engine.run(setup, *engineWork), referenceEnd);
            EXPECT_EQ(engine.signalFallbacks(), 1) << sections << " sections, " << nameOf(isa);
            const auto difference = firstRunDifference(*engineWork, *referenceWork);
            EXPECT_FALSE(difference)
                << *difference << "; " << sections << " sections, " << nameOf(isa);
        }
    }
}

struct RefusalCase : NamedCase {
    RunSignal signal;
    ErrorCategory code;
};

class FastSignalRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A sample the per-sample functions refuse is refused with their error.
TEST_P(FastSignalRefusal, EndsWithThePerSampleError) {
    const RefusalCase& c = GetParam();
    for (LaneIsa isa : availableLaneIsas()) {
        std::vector<double> out(101);
        try {
            computeRunInput(isa, c.signal, 1, 100, out.data());
            ADD_FAILURE() << nameOf(isa) << ": a refused sample was accepted";
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.category, c.code) << nameOf(isa);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FastSignalRefusal,
    ::testing::Values(
        RefusalCase{{"SweepBeyondSixteenBits"},
                    {{FilterKind::LowPass, 0, 8000, 40000}, true, 1000},
                    ErrorCategory::RangeCheckError},
        RefusalCase{{"HighPassBeyondSixteenBits"},
                    {{FilterKind::HighPass, 0, 8000, 40000}, false, 0},
                    ErrorCategory::RangeCheckError},
        RefusalCase{{"ConstantBeyondSixteenBits"},
                    {{FilterKind::LowPass, 0, 8000, 40000}, false, 0},
                    ErrorCategory::RangeCheckError},
        RefusalCase{{"NaNAmplitude"},
                    {{FilterKind::BandPass, 1000, 8000, std::numeric_limits<double>::quiet_NaN()},
                     false,
                     0},
                    ErrorCategory::InvalidFloatingPointOperation},
        RefusalCase{
            {"InfiniteFrequency"},
            {{FilterKind::LowPass, 0, 8000, 1000}, true, std::numeric_limits<double>::infinity()},
            ErrorCategory::InvalidFloatingPointOperation}),
    CaseName{});

}  // namespace
}  // namespace zel
