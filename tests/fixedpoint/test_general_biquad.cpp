#include "fixedpoint/general_biquad.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/target_cascades.h"

namespace zel {
namespace {

using Stage = TargetStage;

using enum BiquadForm;
using enum NarrowingRounding;
using enum WordOverflow;

// 8-bit coefficients with 2 fraction bits (a word of 4 is 1.0), 8-bit data, 16-bit accumulator.
constexpr GeneralWords kSmall{8, 8, 16, Floor, Saturate};
constexpr GeneralWords kSmallNearest{8, 8, 16, Nearest, Saturate};
constexpr GeneralWords kSmallWrapping{8, 8, 16, Floor, Wrap};
// The same with a 10-bit accumulator (-512..511).
constexpr GeneralWords kNarrowAcc{8, 8, 10, Floor, Saturate};
constexpr GeneralWords kNarrowAccWrapping{8, 8, 10, Floor, Wrap};
// (1 + 0.5 z^-1 + 0.25 z^-2) / (1 - 0.5 z^-1 + 0.25 z^-2) in words of 2 fraction bits.
constexpr Stage kQuarters{4, 2, 1, 2, -1};

// Worked by hand, in accumulator units of 1/4 (the sums in the comments).
struct HandCase : NamedCase {
    BiquadForm form;
    GeneralWords words;
    std::vector<Stage> stages;
    std::vector<std::int32_t> inputs;
    std::vector<std::int32_t> outputs;
    std::vector<std::string> events;
};

const std::vector<HandCase>& handCases() {
    static const std::vector<HandCase> cases = {
        // 0.25 x: 2/4, -2/4, 3/4, -3/4, 1/4 dropped to the floor: 0, -1, 0, -1, 0 (towards zero
        // would give 0 for the negative ones).
        {"Df1FloorsTheAccumulator",
         DirectFormI,
         kSmall,
         {{1, 0, 0, 0, 0}},
         {2, -2, 3, -3, 1},
         {0, -1, 0, -1, 0},
         {".", ".", ".", ".", "."}},
        // Rounded to nearest, halves up: 0.5 -> 1, -0.5 -> 0 (away from zero would give -1),
        // 0.75 -> 1, -0.75 -> -1, 0.25 -> 0.
        {"Df1RoundsHalvesUp",
         DirectFormI,
         kSmallNearest,
         {{1, 0, 0, 0, 0}},
         {2, -2, 3, -3, 1},
         {1, 0, 1, -1, 0},
         {".", ".", ".", ".", "."}},
        // 2.0 * 100 = 200 and -200 saturate to the 8-bit data word.
        {"Df1SaturatesTheDataWord",
         DirectFormI,
         kSmall,
         {{8, 0, 0, 0, 0}},
         {100, -100},
         {127, -128},
         {"S", "S"}},
        // ... or wrap: 200 - 256 = -56, -200 + 256 = 56.
        {"Df1WrapsTheDataWord",
         DirectFormI,
         kSmallWrapping,
         {{8, 0, 0, 0, 0}},
         {100, -100},
         {-56, 56},
         {"W", "W"}},
        // 2x[n] + 2x[n-1] - 2x[n-2] of 40: 320, then 320 + 320 clamps at 511 (-> 127), then
        // 511 - 320 = 191 -> 47: the accumulator saturates at the addition, not at the end.
        {"Df1SaturatesTheAccumulatorAtEachAddition",
         DirectFormI,
         kNarrowAcc,
         {{8, 8, -8, 0, 0}},
         {40, 40, 40},
         {80, 127, 47},
         {".", "S", "S"}},
        // Wrapping: 640 -> -384 (-> -96); then 320 + 320 - 320 wraps and wraps back to the
        // exact 320: no event.
        {"Df1WrapsThatCancelCountNothing",
         DirectFormI,
         kNarrowAccWrapping,
         {{8, 8, -8, 0, 0}},
         {40, 40, 40},
         {80, -96, 80},
         {".", "W", "."}},
        // An impulse of 10 through kQuarters, one accumulation per output: 40, 20 + 20,
        // 10 + 20 - 10, 10 - 10 (the exact response, no rounding on the way).
        {"Df1OfAnImpulse",
         DirectFormI,
         kSmall,
         {kQuarters},
         {10, 0, 0, 0},
         {10, 10, 5, 0},
         {".", ".", ".", "."}},
        // tdf2 narrows its states too: s2 = -10/4 floors to -3 after the second sample, so y[3]
        // = (-12 + 10)/4 -> -1 where the exact response is 0.
        {"Tdf2FloorsItsStates",
         TransposedDirectFormII,
         kSmall,
         {kQuarters},
         {10, 0, 0, 0},
         {10, 10, 5, -1},
         {".", ".", ".", "."}},
        // Rounded to nearest: s1 = 22/4 -> 5, s2 = -8/4 = -2, then s1 = (-8 + 10 + 2)/4 = 1,
        // y[3] = (4 + 2)/4 -> 1.
        {"Tdf2RoundsItsStates",
         TransposedDirectFormII,
         kSmallNearest,
         {kQuarters},
         {10, 0, 0, 0},
         {10, 10, 5, 1},
         {".", ".", ".", "."}},
        // s1 = 2.0 * 100 = 200 saturates although y = 100 fits; the next output is that state.
        {"Tdf2SaturatesAState",
         TransposedDirectFormII,
         kSmall,
         {{4, 8, 0, 0, 0}},
         {100, 0},
         {100, 127},
         {"S", "."}},
        {"Tdf2WrapsAState",
         TransposedDirectFormII,
         kSmallWrapping,
         {{4, 8, 0, 0, 0}},
         {100, 0},
         {100, -56},
         {"W", "."}},
    };
    return cases;
}

class GeneralHandCase : public testing::TestWithParam<HandCase> {};

TEST_P(GeneralHandCase, ReferenceAndBlockPathGiveTheWorkedWords) {
    const HandCase& h = GetParam();
    expectWorkedWords(generalCascadeOf(h.form, h.words, 2, h.stages), h.inputs, h.outputs,
                      h.events);
}

INSTANTIATE_TEST_SUITE_P(Worked, GeneralHandCase, testing::ValuesIn(handCases()), CaseName());

// --- Packing ---

constexpr Section kResonant{0.25, 0.5, 0.25, 1, -1.2, 0.5};

struct FractionCase {
    std::vector<Section> sections;
    int coeffBits;
    int fractionBits;
    std::vector<std::int32_t> words;
};

TEST(GeneralPackingTest, GivesTheFractionBitsTheLargestCoefficientLeaves) {
    const std::vector<FractionCase> cases = {
        // -(-1.2) needs one integer bit: 1.2 * 2^14 = 19660.8.
        {{kResonant}, 16, 14, {4096, 8192, 4096, 19661, -8192}},
        {{kResonant}, 8, 6, {16, 32, 16, 77, -32}},
        // -1 fits with no integer bit, +1 does not.
        {{{-1, 0.5, 0, 1, 0, 0}}, 16, 15, {-32768, 16384, 0, 0, 0}},
        {{{1, 0.5, 0, 1, 0, 0}}, 16, 14, {16384, 8192, 0, 0, 0}},
        // 7.4 rounds to 7, the largest 4-bit word with no fraction bit.
        {{{7.4, 0, 0, 1, 0, 0}}, 4, 0, {7, 0, 0, 0, 0}},
        // a0 = -1: the numerator changes sign with the denominator.
        {{{0.25, 0.5, 0.25, -1, 1.2, -0.5}}, 16, 14, {-4096, -8192, -4096, 19661, -8192}},
    };
    for (const FractionCase& c : cases) {
        const GeneralWords words{c.coeffBits, 16, 32, Floor, Saturate};
        const GeneralPacking packed =
            packGeneralCascade(DirectFormI, words, c.sections, std::vector{1.0});
        ASSERT_TRUE(packed.packed()) << packed.refusal;
        EXPECT_EQ(packed.cascade.fractionBits, c.fractionBits);
        EXPECT_EQ(packed.cascade.coefficients, c.words);
    }
}

TEST(GeneralPackingTest, FoldsEachSectionsGainIntoItsNumerator) {
    const std::vector<Section> sections{kResonant, {1, 2, 1, 1, 0, 0}};
    const GeneralPacking packed =
        packGeneralCascade(TransposedDirectFormII, {}, sections, std::vector{2.0, 0.125});
    ASSERT_TRUE(packed.packed()) << packed.refusal;
    // 0.25 * 2 = 0.5 ... with 1.2 the largest: 14 fraction bits.
    EXPECT_EQ(packed.cascade.coefficients,
              (std::vector<std::int32_t>{8192, 16384, 8192, 19661, -8192, 2048, 4096, 2048, 0, 0}));
    EXPECT_EQ(packed.cascade.stageCount, 2);
}

struct RefusalCase {
    GeneralWords words;
    std::vector<Section> sections;
    std::string refusal;
};

TEST(GeneralPackingTest, RefusesWhatCannotBeRealised) {
    const std::vector<RefusalCase> cases = {
        {{1, 16, 32}, {kResonant}, "в слове коэффициентов должно быть от 2 до 32 разрядов"},
        {{33, 16, 32}, {kResonant}, "в слове коэффициентов должно быть от 2 до 32 разрядов"},
        {{16, 1, 32}, {kResonant}, "в слове данных должно быть от 2 до 32 разрядов"},
        {{16, 33, 32}, {kResonant}, "в слове данных должно быть от 2 до 32 разрядов"},
        {{16, 16, 1}, {kResonant}, "в аккумуляторе должно быть от 2 до 64 разрядов"},
        {{16, 16, 65}, {kResonant}, "в аккумуляторе должно быть от 2 до 64 разрядов"},
        // 7.6 rounds to 8, one more than a 4-bit word holds.
        {{4, 16, 32},
         {{7.6, 0, 0, 1, 0, 0}},
         "наибольший коэффициент, 7.6, не помещается в слово коэффициентов из 4 разрядов"},
        {{16, 16, 32}, {{1, 0, 0, 0, 0.5, 0}}, "звено 1 не реализуется: его a0 равен 0"},
    };
    for (const RefusalCase& c : cases) {
        const std::vector<double> gains(c.sections.size(), 1.0);
        const GeneralPacking packed = packGeneralCascade(DirectFormI, c.words, c.sections, gains);
        EXPECT_FALSE(packed.packed());
        EXPECT_EQ(packed.refusal, c.refusal);
    }
}

TEST(GeneralBlockTest, RefusesAnInputWordOutsideTheDataWord) {
    const GeneralCascade c = generalCascadeOf(DirectFormI, kSmall, 2, {{1, 0, 0, 0, 0}});
    std::vector<std::int32_t> state = generalInitialState(c);
    std::vector<std::int32_t> words{-129};
    std::vector<OverflowTally> tallies(1);
    EXPECT_THROW(runGeneralBlock(c, state, words, words, 0, tallies), std::invalid_argument);
}

TEST(GeneralNamesTest, NamesBothForms) {
    EXPECT_EQ(biquadFormName(DirectFormI), "df1");
    EXPECT_EQ(biquadFormName(TransposedDirectFormII), "tdf2");
}

// --- The block path against the reference ---

struct RandomCase : NamedCase {
    BiquadForm form;
    WordOverflow overflow;
};

class GeneralRandomCascades : public testing::TestWithParam<RandomCase> {};

TEST_P(GeneralRandomCascades, TheBlockPathIsTheReference) {
    const RandomCase& r = GetParam();
    std::mt19937_64 rng(2517U + static_cast<unsigned>(r.form) * 2U +
                        static_cast<unsigned>(r.overflow));
    EventTotals totals;
    for (int trial = 0; trial < 250; ++trial) {
        const GeneralCascade c =
            randomGeneralCascade(rng, r.form, randomGeneralWords(rng, r.overflow));
        const std::vector<std::int32_t> inputs = randomInputs(rng, c.words.dataBits, 300);
        ASSERT_TRUE(blockPathIsReference(rng, c, inputs, totals)) << "cascade " << trial;
    }
    // The comparison covered the overflows of the chosen rule, and only those.
    EXPECT_GT(r.overflow == Wrap ? totals.wrapped : totals.saturated, 0);
    EXPECT_EQ(r.overflow == Wrap ? totals.saturated : totals.wrapped, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, GeneralRandomCascades,
    testing::Values(RandomCase{{"Df1Saturating"}, DirectFormI, Saturate},
                    RandomCase{{"Df1Wrapping"}, DirectFormI, Wrap},
                    RandomCase{{"Tdf2Saturating"}, TransposedDirectFormII, Saturate},
                    RandomCase{{"Tdf2Wrapping"}, TransposedDirectFormII, Wrap}),
    CaseName());

}  // namespace
}  // namespace zel
