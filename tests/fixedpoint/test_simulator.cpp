/*
 * Checks the arithmetic of one simulated sample: the ALU quantiser with its overflow report, the
 * test signals, and the floating-point and fixed-point steps through a cascade. A step takes an
 * input, runs it through the sections in turn and leaves each output as the input of the next
 * section. CascadeRegisters carries the states from one step to the next, and RunOverflowLog
 * gathers the overflows per section across steps. The fixed-point step works on a cascade prepared
 * by fixedPointCascadeOf from the design, the measured gains and the ALU width, so it must be
 * prepared again after a change to any of them. Expected values are small enough to follow by
 * hand.
 */
#include "fixedpoint/simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/case_names.h"

namespace zel {
namespace {

// One value, the width it is quantised to, the exact result, and whether that result counts as one
// overflow or none.
struct QuantiseCase {
    const char* name;
    double v;
    std::int16_t aluBits;
    double expected;
    bool reported;
};

class AluQuantiser : public ::testing::TestWithParam<QuantiseCase> {};

TEST_P(AluQuantiser, SaturatesRoundsAndCountsTheLimit) {
    const QuantiseCase& q = GetParam();
    // aluQuantise changes its argument in place, so it works on a copy of the case's value.
    double v = q.v;
    aluQuantise(v, q.aluBits);
    EXPECT_EQ(v, q.expected);
    // The report looks at the quantised value, so reaching the limit by rounding counts too: at 8
    // bits 127.6 becomes 128 and is reported, while 127.4 becomes 127 and is not.
    EXPECT_EQ(overflowEvents(v, q.aluBits), q.reported ? 1 : 0);
}

// Neither value fits an integer type, so the limit has to be applied before any conversion to an
// integer.
constexpr double kHuge = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Values, AluQuantiser,
                         ::testing::Values(
                             // From 16 bits up the limit is 32765, not 2^15 or 32767.
                             QuantiseCase{"Alu24LargePositive", 50000, 24, 32765, true},
                             QuantiseCase{"Alu24LargeNegative", -50000, 24, -32765, true},
                             QuantiseCase{"Alu16RoundsToTheLimit", 32764.6, 16, 32765, true},
                             QuantiseCase{"Alu16BelowTheLimit", 32764.4, 16, 32764, false},
                             QuantiseCase{"Alu32", 40000.7, 32, 32765, true},
                             // Below 16 bits the limit is 2^(aluBits - 1): 128 for 8 bits.
                             QuantiseCase{"Alu8Saturates", 200, 8, 128, true},
                             QuantiseCase{"Alu8ExactlyTheLimit", 127.6, 8, 128, true},
                             QuantiseCase{"Alu8NegativeLimit", -128, 8, -128, true},
                             QuantiseCase{"Alu8JustBelow", 127.4, 8, 127, false},
                             QuantiseCase{"Alu1", 3, 1, 1, true},
                             // Round halves to even.
                             QuantiseCase{"HalfDown", 2.5, 24, 2, false},
                             QuantiseCase{"HalfUp", 3.5, 24, 4, false},
                             QuantiseCase{"NegativeHalf", -2.5, 24, -2, false},
                             // Beyond any integer: saturated, not an error.
                             QuantiseCase{"Huge", kHuge, 12, 2048, true},
                             QuantiseCase{"MinusInfinity", -kInfinity, 24, -32765, true}),
                         CaseName{});

TEST(OverflowCheck, AValueAboveBothLimitsIsReportedTwice) {
    // Only an unquantised value can be above both: the check itself does not quantise.
    EXPECT_EQ(overflowEvents(40000, 8), 2);
}

// The search analyses once every ALU width of the same largest word: the quantiser and its
// overflow report read the width only through it. Each width against the narrowest of its
// largest word, over values around every limit, halves and beyond.
TEST(AluQuantiser, WidthsOfTheSameLargestWordQuantiseAndReportAlike) {
    std::vector<double> values{0,       0.5,   -0.5,   1.5,   32764.5, -32764.5, 32765,    32766,
                               32767.5, 32768, -32768, 65536, 1e9,     -kHuge,   kInfinity};
    // Around each limit 2^(bits - 1), from 1 to 65536, come the limit itself and its neighbours at
    // distance 0.5 and 1, with both signs. They probe the rounding up to the limit as well as the
    // saturation.
    for (int bits = 1; bits <= 17; ++bits) {
        const double power = std::ldexp(1.0, bits - 1);
        for (const double near : {power - 1, power - 0.5, power, power + 0.5, power + 1}) {
            values.push_back(near);
            values.push_back(-near);
        }
    }
    int sharing = 0;
    // Starts at 2 because width 1 has no narrower width to share a word with.
    for (std::int16_t bits = 2; bits <= 32; ++bits) {
        std::int16_t narrowest = bits;
        // Walks down while the next narrower width has the same largest word, stopping at 1 at the
        // latest. From 24 it goes down to 16, since 15 bits have the smaller limit 2^14 = 16384.
        while (narrowest > 1 && largestAluWord(narrowest - 1) == largestAluWord(bits)) {
            --narrowest;
        }
        // Counts the widths that have a narrower equivalent; for the others the comparison below
        // is of a width with itself.
        sharing += narrowest != bits ? 1 : 0;
        for (const double value : values) {
            double wide = value;
            double narrow = value;
            aluQuantise(wide, bits);
            aluQuantise(narrow, narrowest);
            EXPECT_EQ(wide, narrow) << value << " at " << bits;
            // Both values are already quantised here, as in a step, where the report follows the
            // quantiser.
            EXPECT_EQ(overflowEvents(wide, bits), overflowEvents(narrow, narrowest))
                << value << " at " << bits;
        }
    }
    // 17..32 share the word of 16; every narrower width has its own.
    EXPECT_EQ(sharing, 16);
}

TEST(TestSignals, HighPassAlternates) {
    // Odd samples are -amplitude and even ones +amplitude. This alternation is a tone at half the
    // sampling rate, which a high-pass filter lets through; the band centre of 0 plays no part.
    EXPECT_EQ(kindTestSample(FilterKind::HighPass, 1, 0, 8000, 100), -100);
    EXPECT_EQ(kindTestSample(FilterKind::HighPass, 2, 0, 8000, 100), 100);
    EXPECT_EQ(kindTestSample(FilterKind::HighPass, 3, 0, 8000, 100), -100);
}

TEST(TestSignals, LowPassAndBandStopAreConstantRoundedToEven) {
    // The sample number does not matter: the signal is a constant, frequency 0, which both kinds
    // of filter pass. The amplitude itself is rounded, halves to even, so 2.5 gives 2 and 3.5
    // gives 4.
    EXPECT_EQ(kindTestSample(FilterKind::LowPass, 5, 0, 8000, 100.4), 100);
    EXPECT_EQ(kindTestSample(FilterKind::BandStop, 9, 1000, 8000, 2.5), 2);
    EXPECT_EQ(kindTestSample(FilterKind::BandStop, 9, 1000, 8000, 3.5), 4);
}

TEST(TestSignals, BandPassIsASineAtTheBandCentre) {
    // 1000 sin(6.28318 * 1000 / 8000) = 707.1056...; at n = 2, 999.99999...
    EXPECT_EQ(kindTestSample(FilterKind::BandPass, 1, 1000, 8000, 1000), 707);
    EXPECT_EQ(kindTestSample(FilterKind::BandPass, 2, 1000, 8000, 1000), 1000);
    // The argument is 3.14159 rather than pi, so the sine is about 0.0000027 and the product
    // 0.0027; rounding makes it exactly 0.
    EXPECT_EQ(kindTestSample(FilterKind::BandPass, 4, 1000, 8000, 1000), 0);
}

TEST(TestSignals, SweepSampleIsASineFromTheFirstSample) {
    EXPECT_EQ(sweepSample(0, 1000, 8000, 1000), 0);
    // Samples before the first are silent. The bare formula would give sin(-2.356) * 1000, about
    // -707.
    EXPECT_EQ(sweepSample(-3, 1000, 8000, 1000), 0);
    // sin(1000 * 2 * 3.14159 * 1 / 8000) = sin(0.7853975) = 0.70710...
    EXPECT_EQ(sweepSample(1, 1000, 8000, 1000), 707);
    // sin(6 * 0.7853975) = sin(4.712385), practically -1.
    EXPECT_EQ(sweepSample(6, 1000, 8000, 1000), -1000);
}

// One section g (1 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
DesignState oneSection(double g, double b2, double b1, double a2, double a1) {
    // The parameters run b2, b1, a2, a1, with the higher delay first, unlike the members they
    // fill. Swapped arguments compile without complaint. Sections count from 1, and what is not
    // set here stays as value initialisation leaves it.
    DesignState s{};
    s.design.sectionCount = 1;
    s.design.normFactor[1] = g;
    s.design.sectionCoeffs[1] = {.b1 = b1, .b2 = b2, .a1 = a1, .a2 = a2};
    return s;
}

TEST(FloatStep, ImpulseResponseOfOneSection) {
    // 2 (1 + 0.5 z^-1 + 0.25 z^-2) / (1 - 0.5 z^-1 + 0.25 z^-2): h = 2, 2, 1, 0, -0.25, ...
    // from h[n] = 2 a[n] + 0.5 h[n-1] - 0.25 h[n-2].
    const DesignState s = oneSection(2, 0.25, 0.5, 0.25, -0.5);
    // The registers live outside the loop because they carry the section's states from sample to
    // sample.
    CascadeRegisters r;
    // For example, h[2] = 2 * 0.25 + 0.5 * 2 - 0.25 * 2 = 1. The coefficients and results are
    // short binary fractions, so exact comparison is right.
    const std::vector<double> expected{2, 2, 1, 0, -0.25, -0.125};
    for (std::size_t n = 0; n < expected.size(); ++n) {
        floatStep(s.design, r, n == 0 ? 1 : 0);
        EXPECT_EQ(r.sectionOutput[1], expected[n]) << n;
        // The output is also stored as the input of section 2, though the cascade has one section:
        // the cascade's result is found at sectionInput[sectionCount + 1].
        EXPECT_EQ(r.sectionInput[2], expected[n]) << n;
    }
}

TEST(FloatStep, SectionsFeedEachOther) {
    DesignState s = oneSection(2, 0, 0, 0, 0);
    s.design.sectionCount = 2;
    s.design.normFactor[2] = 0.25;
    CascadeRegisters r;
    floatStep(s.design, r, 3);
    // With zero coefficients the sections are plain gains: 3 * 2 = 6 enters section 2, and 6 *
    // 0.25 = 1.5 leaves it.
    EXPECT_EQ(r.sectionInput[2], 6);
    EXPECT_EQ(r.sectionInput[3], 1.5);
}

struct ScalingCase {
    const char* name;
    double measuredGain;
    double output;  // of the input 10 through the factor 1.5 and the scaling
};

class SectionScaling : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(SectionScaling, MultipliesTheInputByTheReciprocalOfTheMeasuredGain) {
    DesignState s = oneSection(1.5, 0, 0, 0, 0);
    s.real.aluBits = 24;
    s.analysis.measuredGain[1] = GetParam().measuredGain;
    CascadeRegisters r;
    RunOverflowLog overflows;
    // The input is multiplied by the factor and by 1 / measuredGain before rounding: 10 * 1.5 / 4
    // = 3.75 gives 4. A gain of 0 means no scaling instead of a division by zero.
    fixedStep(fixedPointCascadeOf(s.design, s.analysis.measuredGain, s.real.aluBits), r, 10, 1,
              overflows);
    EXPECT_EQ(r.sectionOutput[1], GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Gains, SectionScaling,
                         ::testing::Values(ScalingCase{"HalfDoubles", 0.5, 30},
                                           ScalingCase{"OneLeavesIt", 1, 15},
                                           ScalingCase{"FourQuarters", 4, 4},  // 3.75
                                           // Not measured: the section runs unscaled.
                                           ScalingCase{"ZeroRunsUnscaled", 0, 15}),
                         CaseName{});

TEST(FixedStep, StatesAreQuantisedHalvesToEvenAndUseTheQuantisedOutput) {
    // y = Round(x + s1); s1 = 0.25 x - 0.5 y + s2; s2 = 0.35 x - 0.1 y.
    DesignState s = oneSection(1, 0.35, 0.25, 0.1, 0.5);
    s.real.aluBits = 24;
    s.analysis.measuredGain[1] = 1;
    CascadeRegisters r;
    RunOverflowLog overflows;
    fixedStep(fixedPointCascadeOf(s.design, s.analysis.measuredGain, s.real.aluBits), r, 10, 1,
              overflows);
    EXPECT_EQ(r.sectionOutput[1], 10);
    EXPECT_EQ(r.sectionState1[1], -2);  // 2.5 - 5 = -2.5
    EXPECT_EQ(r.sectionState2[1], 2);   // 3.5 - 1 = 2.5
    // The same registers go on. The output 13 depends on the stored state having been rounded to
    // -2: with -2.5 it would be 14.6 - 2.5 = 12.1, hence 12.
    fixedStep(fixedPointCascadeOf(s.design, s.analysis.measuredGain, s.real.aluBits), r, 14.6, 2,
              overflows);
    EXPECT_EQ(r.sectionOutput[1], 13);  // 14.6 - 2 = 12.6
    // 3.65 - 6.5 + 2 = -0.85 and 5.11 - 1.3 = 3.81
    EXPECT_EQ(r.sectionState1[1], -1);
    // This new value must not enter sectionState1 in the same step. The first state adds the 2 of
    // the previous sample; with 4 it would be 1.15 and round to 1 instead of -1.
    EXPECT_EQ(r.sectionState2[1], 4);
    EXPECT_EQ(overflows, RunOverflowLog{});
}

TEST(FixedStep, EverySectionsOverflowIsLoggedAtItsSample) {
    DesignState s = oneSection(1, 0, 0, 0, 0);
    s.design.sectionCount = 2;
    s.design.normFactor[2] = 0.1;
    s.analysis.measuredGain[1] = 1;
    s.analysis.measuredGain[2] = 1;
    s.real.aluBits = 8;
    CascadeRegisters r;
    RunOverflowLog overflows;
    fixedStep(fixedPointCascadeOf(s.design, s.analysis.measuredGain, s.real.aluBits), r, 200, 42,
              overflows);
    // At 8 bits the limit is 128, and section 2 receives the saturated 128 rather than 200, hence
    // 128 * 0.1 = 12.8 below.
    EXPECT_EQ(r.sectionInput[2], 128);
    EXPECT_EQ(r.sectionInput[3], 13);  // 12.8
    // The log entry holds the number of overflows, then the first and the last sample at which
    // they occurred.
    EXPECT_EQ(overflows[1], (SectionOverflowLog{1, 42, 42}));
    EXPECT_EQ(overflows[2], SectionOverflowLog{});

    // With factor 1 section 2 now puts out 128 itself, which is at the limit and counts. The
    // cascade is prepared again below so that the new factor takes effect, while the registers and
    // the log carry on.
    s.design.normFactor[2] = 1;
    fixedStep(fixedPointCascadeOf(s.design, s.analysis.measuredGain, s.real.aluBits), r, 200, 43,
              overflows);
    EXPECT_EQ(overflows[1], (SectionOverflowLog{2, 42, 43}));
    EXPECT_EQ(overflows[2], (SectionOverflowLog{1, 43, 43}));
}

TEST(PowerOfTwo, FormedThroughTheLogarithm) {
    EXPECT_EQ(powerOfTwo(0), 1);
    EXPECT_EQ(powerOfTwo(1), 2);
    // Just below 128, so an output rounded to 128 is at the limit, and reported.
    EXPECT_LT(powerOfTwo(7), 128);
    EXPECT_NEAR(powerOfTwo(7), 128, 1e-12);
    // Rounded to an integer, the logarithm's small error disappears and the limit for 12 bits is
    // exactly 2048.
    EXPECT_EQ(std::nearbyint(powerOfTwo(11)), 2048);
}

}  // namespace
}  // namespace zel
