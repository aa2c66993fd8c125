/*
 * Sets small recursive cascades going from a non-zero state with zero input and checks whether
 * they die out or keep cycling, and how large the cycle is. The builders describe a cascade in
 * target words or on the program's own arithmetic, and makeStepper turns it into a stepper. The
 * parameterised cases run one chosen start through zeroInputRun for the length zeroInputSamples
 * gives. The remaining tests let searchLimitCycles try many starts, or check the random states and
 * the run length it depends on.
 */
#include "fixedpoint/limit_cycles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/section_designs.h"
#include "tests/support/target_cascades.h"

namespace zel {
namespace {

using enum BiquadForm;
using enum NarrowingRounding;
using enum WordOverflow;
using enum LimitCycleKind;

// y[n] = c y[n-1] in 16-bit words of 14 fraction bits, converter steps as the data words.
TargetCascade firstOrder(NarrowingRounding rounding, std::int32_t c) {
    const GeneralWords words{16, 16, 32, rounding, Saturate};
    // With 14 fraction bits 16384 is 1.0, so a c of 8192 is 0.5 and 4096 is 0.25.
    return {generalCascadeOf(DirectFormI, words, 14, {{16384, 0, 0, c, 0}}), 0};
}
TargetCascade halving(NarrowingRounding rounding) {
    return firstOrder(rounding, 8192);
}

// y[n] = 0.5 x[n] + 1.0 y[n-1] - 0.9 y[n-2] (CMSIS signs) at postShift 1, a 12-bit converter.
constexpr std::int32_t kOne30 = 1 << 30;
// At postShift 1 a word of 2^30 is 1.0, and 0.9 * 2^30 = 966367641.6 rounds to the last word. The
// poles have radius sqrt(0.9), about 0.95, so in exact arithmetic every start decays and a lasting
// oscillation can only come from the words.
const TargetStage kResonator{kOne30 / 2, 0, 0, kOne30, -966367642};
TargetCascade resonatorQ31() {
    // 32 data bits less the converter's 12 leave 20, so one converter step is 2^20 data words.
    return {cmsisCascadeOf(CmsisVariant::Q31, 1, {kResonator}), 20};
}
// The same words on a saturating datapath of the same widths.
TargetCascade resonatorSaturating() {
    const GeneralWords words{32, 32, 64, Floor, Saturate};
    return {generalCascadeOf(DirectFormI, words, 30, {kResonator}), 20};
}
// The same stage in q15 words (which saturate).
TargetCascade resonatorQ15() {
    // In 14 fraction bits 0.9 is 14745.6, rounded to 14746. The converter step is 2^(16 - 12) = 16
    // data words.
    return {cmsisCascadeOf(CmsisVariant::Q15, 1, {{8192, 0, 0, 16384, -14746}}), 4};
}
const std::int32_t kNear31 = static_cast<std::int32_t>(std::lround(0.9 * 2147483648.0));
const std::int32_t kNear15 = static_cast<std::int32_t>(std::lround(0.9 * 32768.0));

// (1 - 0.9 z^-1)^-1 on the program's arithmetic: 0.9 * 5 = 4.5 rounds to the even 4, and
// 0.9 * 4 = 3.6 to 4 again.
CascadeDesign decayDesign() {
    // Here the feedback has the sign of the denominator, -0.9, the opposite of the target stages,
    // where +0.9 would be written.
    return designOfSections({{1, 0, 0, 1, -0.9, 0}}, {1});
}

struct ZeroInputCase : NamedCase {
    // A plain function, so that each test makes its own stepper.
    std::unique_ptr<CascadeStepper> (*stepper)();
    std::vector<std::int32_t> start;
    // Empty when the run is expected to die out; the fields below are then not compared.
    std::optional<LimitCycleKind> kind;
    std::int64_t period;  // 0: any
    double peakSteps;
    double peakFullScale;  // within 0.01; negative: not checked
};

std::unique_ptr<CascadeStepper> halvingFloor() {
    return makeStepper(halving(Floor));
}
std::unique_ptr<CascadeStepper> halvingNearest() {
    return makeStepper(halving(Nearest));
}
std::unique_ptr<CascadeStepper> wrapping() {
    return makeStepper(resonatorQ31());
}
std::unique_ptr<CascadeStepper> saturating() {
    return makeStepper(resonatorSaturating());
}
std::unique_ptr<CascadeStepper> q15() {
    return makeStepper(resonatorQ15());
}
std::unique_ptr<CascadeStepper> native() {
    // Built on the first call and kept, so the design outlives the steppers made from it.
    static const CascadeDesign design = decayDesign();
    SectionGains measured{};
    return makeStepper(fixedPointCascadeOf(design, measured, 16));
}

std::vector<ZeroInputCase> zeroInputCases() {
    return {
        // -5, floored halves: -3, -2, -1, -1, ...
        {"FloorSticksAtMinusOne", halvingFloor, {0, 0, -5, 0}, Granular, 1, 1, -1},
        // -2.5 -> -2, -1, -0.5 -> 0.
        {"NearestDiesOut", halvingNearest, {0, 0, -5, 0}, std::nullopt, 0, 0, -1},
        // Halves go up: 2.5 -> 3, 1.5 -> 2, 1, 0.5 -> 1.
        {"NearestSticksAtPlusOne", halvingNearest, {0, 0, 5, 0}, Granular, 1, 1, -1},
        {"WrapSustainsAnOverflowOscillation",
         wrapping,
         {0, 0, kNear31, -kNear31},
         Overflow,
         0,
         0.69 * 2048,
         0.69},
        // Saturation takes the energy out; only the floor's -1 word is left.
        {"SaturationDecaysToTheFloorsLastWord",
         saturating,
         {0, 0, kNear31, -kNear31},
         Granular,
         1,
         std::ldexp(1.0, -20),
         -1},
        {"Q15SaturatesAndDiesOut", q15, {0, 0, kNear15, -kNear15}, std::nullopt, 0, 0, -1},
        {"NativeDeadBand", native, {5, 0}, Granular, 1, 4, -1},
    };
}

class ZeroInputTest : public testing::TestWithParam<ZeroInputCase> {};

TEST_P(ZeroInputTest, EndsAsExpected) {
    const ZeroInputCase& c = GetParam();
    const auto stepper = c.stepper();
    const std::optional<LimitCycle> cycle =
        zeroInputRun(*stepper, c.start, zeroInputSamples(*stepper));
    // Must stop the test on a mismatch, because both optionals are dereferenced below.
    ASSERT_EQ(cycle.has_value(), c.kind.has_value());
    if (!cycle) {
        return;
    }
    EXPECT_EQ(cycle->kind, *c.kind);
    EXPECT_EQ(cycle->section, 1);
    if (c.period > 0) {
        EXPECT_EQ(cycle->period, c.period);
    } else {
        EXPECT_GT(cycle->period, 0);
    }
    // The tolerance is relative because the peaks run from 2^-20 of a step to about 1413 steps; a
    // fixed one would accept anything for the smallest.
    EXPECT_NEAR(cycle->peakSteps, c.peakSteps, c.peakSteps * 0.01);
    if (c.peakFullScale >= 0) {
        EXPECT_NEAR(cycle->peakFullScale, c.peakFullScale, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroInputTest, testing::ValuesIn(zeroInputCases()), CaseName{});

TEST(LimitCycleSearch, NearFullScaleStatesFindTheWrapsOscillation) {
    const auto stepper = makeStepper(resonatorQ31());
    const LimitCycleSearch search = searchLimitCycles(*stepper, {}, {});
    EXPECT_EQ(search.trials, kRandomStartStates + 4);
    ASSERT_TRUE(search.overflow.has_value());
    EXPECT_NEAR(search.overflow->peakFullScale, 0.69, 0.01);
}

TEST(LimitCycleSearch, ASaturatingDatapathHasNoOverflowOscillation) {
    const auto stepper = makeStepper(resonatorSaturating());
    const LimitCycleSearch search = searchLimitCycles(*stepper, {}, {});
    EXPECT_FALSE(search.overflow.has_value());
    ASSERT_TRUE(search.granular.has_value());
    // Exact equality holds: the peak is one data word, 1 / 2^20 of a converter step, a power of
    // two.
    EXPECT_EQ(search.granular->peakSteps, std::ldexp(1.0, -20));
}

TEST(LimitCycleSearch, NoneFoundNamesTheTrials) {
    // y[n] = round(0.25 y[n-1]) reaches 0 from every state.
    const auto stepper = makeStepper(firstOrder(Nearest, 4096));
    // From 300 the outputs are 75, 19, 5, 1, 0; from -5 they are -1, 0.
    const std::vector<std::vector<std::int32_t>> given{{0, 0, -5, 0}, {0, 0, 300, 0}};
    // Three random starts, the two given ones, and four more that the last option switches on.
    const LimitCycleSearch search = searchLimitCycles(*stepper, given, {3, kLimitCycleSeed, true});
    EXPECT_FALSE(search.found());
    EXPECT_EQ(search.trials, 3 + 2 + 4);
    EXPECT_EQ(noneFoundText(search.trials), "none found in 9 trials");
}

TEST(LimitCycleSearch, AGivenStateIsNamedAsTheStartOfItsCycle) {
    const auto stepper = makeStepper(halving(Floor));
    const std::vector<std::vector<std::int32_t>> given{{0, 0, 0, 0}, {0, 0, -5, 0}};
    // No random starts and the option off, so only the given states run. The all-zero one stays at
    // rest, which leaves the cycle to index 1, counted from 0.
    const LimitCycleSearch search = searchLimitCycles(*stepper, given, {0, kLimitCycleSeed, false});
    EXPECT_EQ(search.trials, 2);
    ASSERT_TRUE(search.granular.has_value());
    EXPECT_EQ(search.granular->start, StartKind::Given);
    EXPECT_EQ(search.granular->startIndex, 1);
}

TEST(LimitCycleSearch, RandomStatesAreSeededAndWithinTheWords) {
    const auto stepper = makeStepper(resonatorQ15());
    const auto first = randomStartStates(*stepper, 50, 11);
    EXPECT_EQ(first, randomStartStates(*stepper, 50, 11));
    EXPECT_NE(first, randomStartStates(*stepper, 50, 12));
    // Both extremes start at 0, so the last two checks pass only if some word really comes near
    // each end of the 16-bit range.
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    for (const auto& state : first) {
        ASSERT_EQ(state.size(), 4U);
        for (const std::int32_t w : state) {
            lowest = std::min(lowest, w);
            highest = std::max(highest, w);
        }
    }
    EXPECT_GE(lowest, -32768);
    EXPECT_LE(highest, 32767);
    EXPECT_LT(lowest, -30000);
    EXPECT_GT(highest, 30000);
}

TEST(LimitCycleSearch, ZeroInputLengthIsTwiceTheDecayAndCapped) {
    // 0.5^n < 2^-15 from n = 16 on.
    const auto stepper = makeStepper(halving(Floor));
    EXPECT_NEAR(static_cast<double>(zeroInputSamples(*stepper)), 32, 2);
    // A pole on the unit circle never decays.
    const GeneralWords words{16, 16, 32, Floor, Saturate};
    const auto integrator = makeStepper(
        TargetCascade{generalCascadeOf(DirectFormI, words, 14, {{16384, 0, 0, 16384, 0}}), 0});
    // The result is the cap itself, not twice it.
    EXPECT_EQ(zeroInputSamples(*integrator), kLongestDecay);
}

}  // namespace
}  // namespace zel
