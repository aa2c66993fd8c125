/*
 * Checks how the length of a simulation run is chosen, from the pole radius up to the final
 * decision. The slowest pole of the cascade gives a settling time in samples, and the lowest sweep
 * frequency that carries a sine gives a second minimum. The larger of the two is the needed
 * length, against which the rule's length is weighed. A length given by the caller overrides both.
 * The tables follow these stages in order, so a failure in an early one usually explains those
 * after it.
 */
#include "fixedpoint/run_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "model/section_terms.h"
#include "tests/support/case_names.h"

namespace zel {
namespace {

// One section whose denominator is z^2 + a1 z + a2.
Section withDenominator(double a1, double a2) {
    // The numerator stays at its defaults, as only the denominator places the poles.
    return {.a0 = 1, .a1 = a1, .a2 = a2};
}

struct PoleCase : NamedCase {
    double a1;
    double a2;
    double radius;
};

class SlowestPole : public ::testing::TestWithParam<PoleCase> {};

TEST_P(SlowestPole, IsTheLargerRootOfTheDenominator) {
    const std::vector<Section> cascade{withDenominator(GetParam().a1, GetParam().a2)};
    EXPECT_NEAR(slowestPoleRadius(cascade), GetParam().radius, 1e-12);
}

// A complex pair has the radius sqrt(a2), here sqrt(0.81) = 0.9; real roots need the larger
// absolute value, which may belong to the negative one.
INSTANTIATE_TEST_SUITE_P(Denominators, SlowestPole,
                         ::testing::Values(PoleCase{{"ComplexPair"}, -1.2, 0.81, 0.9},
                                           // z^2 - 1.5 z + 0.5: roots 1 and 0.5.
                                           PoleCase{{"RealPairOnTheCircle"}, -1.5, 0.5, 1},
                                           // z^2 + 0.1 z - 0.2: roots 0.4 and -0.5.
                                           PoleCase{{"RealPairOfBothSigns"}, 0.1, -0.2, 0.5},
                                           // A first-order section: z + a1.
                                           PoleCase{{"FirstOrder"}, -0.75, 0, 0.75}),
                         CaseName{});

TEST(SlowestPole, IsTheLargestOverTheSections) {
    // Sections are numbered from 1 in the design, so index 0 stays unused.
    CascadeDesign design{};
    design.sectionCount = 2;
    design.sectionCoeffs[1] = withDenominator(-1.2, 0.81);
    design.sectionCoeffs[2] = withDenominator(-1.9, 0.9801);  // |p| = 0.99
    // Its radius of about 0.99995 would exceed 0.99 if it were read.
    design.sectionCoeffs[3] = withDenominator(0, 0.9999);     // beyond the count: not read
    EXPECT_NEAR(slowestPoleRadius(sectionsOf(design)), 0.99, 1e-12);
}

struct SettlingCase : NamedCase {
    double radius;
    std::int16_t aluBits;
    std::int32_t samples;
};

class PoleSettling : public ::testing::TestWithParam<SettlingCase> {};

// The result is the smallest n at which radius^n times the largest word falls below one step, that
// is ln(word) / -ln(radius) rounded up: 482.8 becomes 483.
TEST_P(PoleSettling, LastsUntilTheLargestWordHasDecayedBelowOneStep) {
    EXPECT_EQ(poleSettlingSamples(GetParam().radius, GetParam().aluBits), GetParam().samples);
}

// With 8 bits the largest word counts as 2^7 = 128. From 16 bits on the limit no longer grows, so
// 16 and 32 bits give the same 1035. A radius of 0, of 1 or more, or NaN gives 0, which leaves the
// choice of length to the other conditions.
INSTANTIATE_TEST_SUITE_P(Radii, PoleSettling,
                         ::testing::Values(
                             // ln 32765 / -ln 0.99 = 1034.6: the word limit from 16 bits on.
                             SettlingCase{{"SlowPoleWideAlu"}, 0.99, 32, 1035},
                             SettlingCase{{"SlowPoleSixteenBits"}, 0.99, 16, 1035},
                             // ln 128 / -ln 0.99 = 482.8.
                             SettlingCase{{"SlowPoleEightBits"}, 0.99, 8, 483},
                             // 0.5^15 < 1/32765 < 0.5^14.
                             SettlingCase{{"FastPole"}, 0.5, 24, 15},
                             SettlingCase{{"NoPole"}, 0, 24, 0},
                             // Never dies away: the length is not stretched for it.
                             SettlingCase{{"OnTheCircle"}, 1, 24, 0},
                             SettlingCase{{"Outside"}, 1.01, 24, 0},
                             SettlingCase{{"NotANumber"}, NAN, 24, 0}),
                         CaseName{});

Realisation sweep(double startHz, double endHz, double stepHz, std::int16_t aluBits) {
    Realisation real;
    real.aluBits = aluBits;
    real.sweepStartHz = startHz;
    real.sweepEndHz = endHz;
    real.sweepStepHz = stepHz;
    return real;
}

struct LengthCase : NamedCase {
    std::int32_t ruleSamples;
    // Empty when the caller asks for no particular length.
    std::optional<std::int32_t> given;
    double poleA2;  // a complex pair of radius sqrt(poleA2)
    Realisation real;
    std::int32_t samples;
    RunLengthReason reason;
    // The length needed before the cap, so it may exceed the samples chosen.
    std::int32_t needed;
};

class RunLengthChoice : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RunLengthChoice, TakesTheRuleOnlyWhenItIsLongEnough) {
    const LengthCase& c = GetParam();
    // With a1 = 0 the poles are a conjugate pair on the imaginary axis, of radius sqrt(poleA2).
    const std::vector<Section> cascade{withDenominator(0, c.poleA2)};
    // The sample rate of 8000 Hz makes one period of 100 Hz 80 samples long.
    const RunLength length = chooseRunLength(c.ruleSamples, c.given, cascade, c.real, 8000);
    EXPECT_EQ(length.samples, c.samples);
    EXPECT_EQ(length.reason, c.reason);
    EXPECT_EQ(length.neededSamples, c.needed);
    // Both conditions must hold, so the longer one decides; adding them would lengthen runs for
    // nothing.
    EXPECT_EQ(length.neededSamples, std::max(length.poleSamples, length.periodSamples));
    EXPECT_EQ(length.ruleSamples, c.ruleSamples);
}

constexpr auto kRule = RunLengthReason::Rule;
constexpr auto kLengthened = RunLengthReason::Lengthened;
constexpr auto kGiven = RunLengthReason::Given;

// Settling may fill only the first three quarters of a run, hence the factor 4/3: 1035 samples
// need 1380. Without a given length, the rule's 512 stands against a need of 320, while 160 is
// raised to it. The cap at 6000 shortens the run but not the reported need of 13856, and a given
// 200 is kept although 1380 are needed.
INSTANTIATE_TEST_SUITE_P(
    Lengths, RunLengthChoice,
    ::testing::Values(
        // |p| = 0.9: 99 samples of settling, 132 with the last quarter; 100 Hz: 4 periods of
        // 80 samples, 320.
        LengthCase{{"RuleLongEnough"}, 512, {}, 0.81, sweep(100, 3900, 200, 24), 512, kRule, 320},
        LengthCase{{"LowestFrequencyLengthens"},
                   160,
                   {},
                   0.81,
                   sweep(100, 3900, 200, 24),
                   320,
                   kLengthened,
                   320},
        // A sweep from 0 Hz: its first frequency carries no sine, the next one counts.
        LengthCase{{"ZeroHertzIsNotTheLowest"},
                   160,
                   {},
                   0.81,
                   sweep(0, 3900, 50, 24),
                   640,
                   kLengthened,
                   640},
        // |p| = 0.99: 1035 samples of settling, 1380 in all.
        LengthCase{{"SlowPoleLengthens"},
                   160,
                   {},
                   0.9801,
                   sweep(1000, 3900, 200, 24),
                   1380,
                   kLengthened,
                   1380},
        // |p| = 0.999: 10 392 samples of settling, more than a run keeps.
        LengthCase{{"CappedAtTheLongestRun"},
                   160,
                   {},
                   0.998001,
                   sweep(1000, 3900, 200, 24),
                   6000,
                   kLengthened,
                   13856},
        LengthCase{
            {"GivenIsTaken"}, 160, 200, 0.9801, sweep(1000, 3900, 200, 24), 200, kGiven, 1380}),
    CaseName{});

}  // namespace
}  // namespace zel
