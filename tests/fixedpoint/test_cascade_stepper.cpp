/*
 * Checks the steppers that advance a realised cascade one converter sample at a time and expose
 * each section's output, overflow event and state. Target cascades are driven next to the
 * reference step functions and the program's own arithmetic next to fixedStep, with output, state
 * words and events compared after every sample. The reference keeps its own state vector or
 * registers, so both sides must see the same inputs in the same order from a zero start. Smaller
 * tests pin down the realised coefficients, the range and unit of state words, and what setState
 * refuses.
 */
#include "fixedpoint/cascade_stepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/section_designs.h"
#include "tests/support/target_cascades.h"

namespace zel {
namespace {

using enum BiquadForm;
using enum NarrowingRounding;
using enum WordOverflow;

// Two stages in words of 5 fraction bits; the second has gain 2, so that a loud input
// saturates it.
const std::vector<TargetStage> kTwoStages{{16, 8, 4, 24, -12}, {64, 0, 0, 0, 0}};
// The same in words of more fraction bits.
std::vector<TargetStage> twoStagesWith(int fractionBits) {
    std::vector<TargetStage> stages = kTwoStages;
    for (TargetStage& stage : stages) {
        for (std::int32_t& word : stage) {
            // Keeps each coefficient's value while the word grows: 16 with 5 fraction bits and 16
            // * 256 = 4096 with 13 both mean 0.5. fractionBits must be at least 5, since a
            // negative shift count is undefined.
            word *= 1 << (fractionBits - 5);
        }
    }
    return stages;
}
// The 8-bit state words span -128 to 127, which the setState test relies on.
constexpr GeneralWords kWords{8, 8, 24, Floor, Saturate};

struct StepperCase : NamedCase {
    TargetCascade cascade;
};

// The number after each cascade is its inputShift, chosen so that converter values from -32 to 31
// fill the word without leaving it: -32 * 4 = -128 in 8 bits, -32 * 2^10 = -32768 in 16 and -32 *
// 2^26 = -2^31 in 32. For the CMSIS cases the fraction bits follow from postShift 2: 15 - 2 = 13
// and 31 - 2 = 29.
std::vector<StepperCase> stepperCases() {
    return {
        {"Df1", {generalCascadeOf(DirectFormI, kWords, 5, kTwoStages), 2}},
        {"Tdf2", {generalCascadeOf(TransposedDirectFormII, kWords, 5, kTwoStages), 2}},
        {"CmsisQ15", {cmsisCascadeOf(CmsisVariant::Q15, 2, twoStagesWith(13)), 10}},
        {"CmsisFastQ31", {cmsisCascadeOf(CmsisVariant::FastQ31, 2, twoStagesWith(29)), 26}},
    };
}

class TargetStepperTest : public testing::TestWithParam<StepperCase> {};

// The stepper's sections are the reference step's stages: each stage's output, run as a cascade
// of its own on the one before's output, and the whole cascade's output agree with it.
TEST_P(TargetStepperTest, StepsAsTheReferenceStepWithEveryStageSeen) {
    const TargetCascade& cascade = GetParam().cascade;
    const auto stepper = makeStepper(cascade);
    // The reference steps update this vector in place, so it has to persist across samples.
    std::vector<std::int32_t> state = std::visit(
        [](const auto& c) {
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, CmsisCascade>) {
                return cmsisInitialState(c);
            } else {
                return generalInitialState(c);
            }
        },
        cascade.packed);
    std::mt19937 draws(7);
    std::uniform_int_distribution<std::int32_t> converter(-32, 31);
    int saturatedSteps = 0;
    for (int n = 0; n < 300; ++n) {
        const std::int32_t x = converter(draws);
        // Made anew for each sample so that an event cannot carry over from the one before.
        std::vector<OverflowKind> events(2);
        const std::int32_t word = std::visit(
            [&](const auto& c) {
                const std::int32_t in = x * (1 << cascade.inputShift);
                if constexpr (std::is_same_v<std::decay_t<decltype(c)>, CmsisCascade>) {
                    return cmsisReferenceStep(c, state, in, events);
                } else {
                    return generalReferenceStep(c, state, in, events);
                }
            },
            cascade.packed);
        // Turns a word back into converter steps; with a shift of 2 the word 127 is 31.75. Scaling
        // by a power of two is exact in a double, which is why the comparisons need no tolerance.
        const double unit = std::ldexp(1.0, -cascade.inputShift);
        // The step has to come first: the outputs, state and events read below are those it leaves
        // behind.
        ASSERT_EQ(stepper->step(x), word * unit) << n;
        ASSERT_EQ(stepper->sectionOutputs()[1], word * unit) << n;
        ASSERT_EQ(std::vector<std::int32_t>(stepper->state().begin(), stepper->state().end()),
                  state)
            << n;
        ASSERT_EQ(stepper->sectionEvents()[0], events[0]) << n;
        ASSERT_EQ(stepper->sectionEvents()[1], events[1]) << n;
        // Counts events of either kind in the second stage, so a wrap in the fast Q31 case counts
        // as well.
        saturatedSteps += events[1] != OverflowKind::None ? 1 : 0;
    }
    // The case saturates now and then, so that the events are seen.
    EXPECT_GT(saturatedSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(Arithmetics, TargetStepperTest, testing::ValuesIn(stepperCases()),
                         CaseName{});

TEST(TargetStepper, FirstSectionOutputIsTheFirstStageAlone) {
    const TargetCascade cascade{generalCascadeOf(DirectFormI, kWords, 5, kTwoStages), 2};
    const TargetCascade first{generalCascadeOf(DirectFormI, kWords, 5, {kTwoStages[0]}), 2};
    const auto whole = makeStepper(cascade);
    const auto alone = makeStepper(first);
    for (const std::int32_t x : {5, -7, 20, 31, -32, 0, 0, 3}) {
        // The whole cascade is stepped before its first section's output is read, so both sides of
        // the comparison belong to the same x.
        whole->step(x);
        EXPECT_EQ(whole->sectionOutputs()[0], alone->step(x));
    }
}

TEST(TargetStepper, RealisedSectionsAreTheWordsAsValues) {
    const TargetCascade cascade{generalCascadeOf(DirectFormI, kWords, 5, kTwoStages), 2};
    const std::vector<TargetSection> realised = makeStepper(cascade)->realisedSections();
    ASSERT_EQ(realised.size(), 2U);
    // Each word is divided by 2^5: 16 / 32 = 0.5 and -12 / 32 = -0.375. The feedback values keep
    // the sign of the stored words, which is already negated against the denominator's.
    EXPECT_EQ(realised[0], (TargetSection{0.5, 0.25, 0.125, 0.75, -0.375}));
    EXPECT_EQ(realised[1], (TargetSection{2, 0, 0, 0, 0}));
}

TEST(TargetStepper, StateWordsAndTheirUnit) {
    const TargetCascade cascade{cmsisCascadeOf(CmsisVariant::Q31, 1, kTwoStages), 20};
    const auto stepper = makeStepper(cascade);
    // Four state words for each of the two stages.
    EXPECT_EQ(stepper->state().size(), 8U);
    EXPECT_EQ(stepper->lowestStateWord(), INT32_MIN);
    EXPECT_EQ(stepper->highestStateWord(), INT32_MAX);
    EXPECT_EQ(stepper->stepsPerWord(), std::ldexp(1.0, -20));
}

TEST(CascadeStepper, SetStateRefusesAWrongSizeOrAWordOutsideTheWord) {
    const TargetCascade cascade{generalCascadeOf(DirectFormI, kWords, 5, kTwoStages), 2};
    const auto stepper = makeStepper(cascade);
    EXPECT_THROW(stepper->setState(std::vector<std::int32_t>(7, 0)), std::invalid_argument);
    std::vector<std::int32_t> state(8, 0);
    // 128 is the first value above the 8-bit word and must be refused; -128 is its lowest value
    // and must be accepted.
    state[3] = 128;
    EXPECT_THROW(stepper->setState(state), std::invalid_argument);
    state[3] = -128;
    stepper->setState(state);
    EXPECT_EQ(stepper->state()[3], -128);
}

TEST(NativeStepper, StepsAsFixedStepAndCarriesTheRegistersState) {
    // 0.7 (1 + 0.5 z^-1 + 0.25 z^-2) / (1 - 0.9 z^-1 + 0.3 z^-2).
    const CascadeDesign design = designOfSections({{1, 0.5, 0.25, 1, -0.9, 0.3}}, {0.7});
    SectionGains measured{};
    measured[1] = 0.5;  // scaling factor 2
    const FixedPointCascade cascade = fixedPointCascadeOf(design, measured, 12);
    const auto stepper = makeStepper(cascade);
    CascadeRegisters r{};
    RunOverflowLog log{};
    int saturated = 0;
    for (int n = 1; n <= 200; ++n) {
        // Every seventh sample is near full scale: 2047 times the first coefficient, 1.4, is about
        // 2866, beyond a 12-bit word. The others stay between -150 and 149, so steps with and
        // without saturation both occur.
        const std::int32_t x = n % 7 == 0 ? 2047 : (n * 37) % 300 - 150;
        // The log accumulates over the run, so whether this step overflowed shows only as a change
        // in the count for section 1.
        RunOverflowLog before = log;
        fixedStep(cascade, r, x, n, log);
        ASSERT_EQ(stepper->step(x), r.sectionInput[2]) << n;
        ASSERT_EQ(std::vector<std::int32_t>(stepper->state().begin(), stepper->state().end()),
                  nativeStateOf(r, 1))
            << n;
        const bool overflowed = log[1].count != before[1].count;
        ASSERT_EQ(stepper->sectionEvents()[0],
                  overflowed ? OverflowKind::Saturated : OverflowKind::None)
            << n;
        saturated += overflowed ? 1 : 0;
    }
    EXPECT_GT(saturated, 0);
    // 2^11 for 12 bits, with the top value itself included, unlike the target words, whose highest
    // is one less than the power of two.
    EXPECT_EQ(stepper->highestStateWord(), 2048);
    EXPECT_EQ(stepper->stepsPerWord(), 1);
    const std::vector<TargetSection> realised = stepper->realisedSections();
    ASSERT_EQ(realised.size(), 1U);
    // The numerator takes in both factors, 0.7 * 2 = 1.4, giving 1.4, 0.7 and 0.35. These products
    // may round, hence the tolerant comparison; the feedback coefficients are only negated and
    // must match exactly.
    EXPECT_DOUBLE_EQ(realised[0].b0, 1.4);
    EXPECT_DOUBLE_EQ(realised[0].b1, 0.7);
    EXPECT_DOUBLE_EQ(realised[0].b2, 0.35);
    EXPECT_EQ(realised[0].na1, 0.9);
    EXPECT_EQ(realised[0].na2, -0.3);
}

}  // namespace
}  // namespace zel
