#include "fixedpoint/cmsis_biquad.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/target_cascades.h"

namespace zel {

// A variant in test messages as the option names it.
void PrintTo(CmsisVariant variant, std::ostream* os) {
    *os << cmsisName(variant);
}

namespace {

using Stage = TargetStage;
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Worked by hand from the library's operations (the sums in the comments).
struct HandCase : NamedCase {
    CmsisVariant variant;
    int postShift;
    std::vector<Stage> stages;
    std::vector<std::int32_t> inputs;
    std::vector<std::int32_t> outputs;  // the last stage's
    std::vector<std::string> events;    // per sample, a letter per stage
};

const std::vector<HandCase>& handCases() {
    using enum CmsisVariant;
    static const std::vector<HandCase> cases = {
        // 0.75 x[n] + 0.75 x[n-1] at postShift 1: 12288 * 30000 >> 14 = 22500, twice that
        // saturates to 32767.
        {"Q15SaturatesTheOutput",
         Q15,
         1,
         {{12288, 12288, 0, 0, 0}},
         {30000, 30000, 0},
         {22500, 32767, 22500},
         {".", "S", "."}},
        // The second stage (0.5) gets the saturated 32767: 8192 * 32767 >> 14 = 16383.5, floor
        // 16383 (from an unsaturated 45000 it would be 22500).
        {"Q15HandsTheSavedWordOn",
         Q15,
         1,
         {{12288, 12288, 0, 0, 0}, {8192, 0, 0, 0, 0}},
         {30000, 30000},
         {11250, 16383},
         {"..", "S."}},
        // 3 * -5 = -15 >> 15 is -1 (floor), not 0 (truncation towards zero).
        {"Q15ShiftsByFloor", Q15, 0, {{3, 0, 0, 0, 0}}, {-5, 5}, {-1, 0}, {".", "."}},
        // y = x + 0.5 y[n-1]: a1 is added, being the denominator's coefficient negated.
        {"Q15AddsTheNegatedFeedback",
         Q15,
         1,
         {{16384, 0, 0, 8192, 0}},
         {1000, 0, 0},
         {1000, 500, 250},
         {".", ".", "."}},
        // At postShift 15 nothing is shifted: 3 * 32767^2 = 3221028867 is cut to 32 bits,
        // -1073938429, before the saturation to 16.
        {"Q15CutsTheShiftedSumTo32Bits",
         Q15,
         15,
         {{32767, 32767, 32767, 0, 0}},
         {32767, 32767, 32767},
         {32767, 32767, -32768},
         {"S", "S", "W"}},
        // The 64-bit sum holds 2^31 exactly: saturated every time.
        {"Q15SumsExactly",
         Q15,
         0,
         {{-32768, -32768, 32767, 0, 0}},
         {-32768, -32768, -32768},
         {32767, 32767, 32767},
         {"S", "S", "S"}},
        // 2^30, then 2^31 wraps to -2^31 (>> 15 = -65536, saturated), then adding
        // -32767 * 32768 brings the 32-bit sum back to the exact 1073774592: no wrap, only the
        // saturation of 32769.
        {"FastQ15WrapsTheAccumulator",
         FastQ15,
         0,
         {{-32768, -32768, 32767, 0, 0}},
         {-32768, -32768, -32768},
         {32767, -32768, 32767},
         {"S", "W", "S"}},
        // 3 * 2^30 wraps to -2^30: -32768 fits, the wrap alone is reported.
        {"FastQ15WrapsWithoutSaturating",
         FastQ15,
         0,
         {{-32768, -32768, -32768, 0, 0}},
         {-32768, -32768, -32768},
         {32767, -32768, -32768},
         {"S", "W", "W"}},
        // 2 (2^31 - 1)^2 >> 31 = 4294967292, cut to 32 bits: -4.
        {"Q31WrapsTheOutput",
         Q31,
         0,
         {{kMax32, kMax32, 0, 0, 0}},
         {kMax32, kMax32},
         {2147483646, -4},
         {".", "W"}},
        {"Q31ShiftsByFloor", Q31, 0, {{1, 0, 0, 0, 0}}, {-1, 1}, {-1, 0}, {".", "."}},
        // (-2^31)^2 = 2^62 per product: 2^63 wraps the 64-bit sum to -2^63, 3 * 2^62 to -2^62;
        // shifted and cut to 32 bits they give -2^31, 0, -2^31 (saturating the sum would give
        // -1 for the second).
        {"Q31WrapsTheSum",
         Q31,
         0,
         {{kMin32, kMin32, kMin32, 0, 0}},
         {kMin32, kMin32, kMin32},
         {kMin32, 0, kMin32},
         {"W", "W", "W"}},
        // 2^30 * 6 = 1.5 * 2^32 rounds up to 2, -1.5 * 2^32 to -1, 2.5 * 2^32 to 3; y = 2 acc.
        {"FastQ31RoundsTiesUp",
         FastQ31,
         0,
         {{1 << 30, 0, 0, 0, 0}},
         {6, -6, 10},
         {4, -2, 6},
         {".", ".", "."}},
        // Each product is rounded, then summed: 2 + 2, not round(3 * 2^32) = 3.
        {"FastQ31RoundsEveryProduct",
         FastQ31,
         0,
         {{1 << 30, 1 << 30, 0, 0, 0}},
         {6, 6},
         {4, 8},
         {".", "."}},
        // (2^31 - 1)^2 rounds to 2^30 - 1; shifted left by postShift + 1 = 2: 2^32 - 4 -> -4.
        {"FastQ31WrapsTheOutput", FastQ31, 1, {{kMax32, 0, 0, 0, 0}}, {kMax32}, {-4}, {"W"}},
        // 2^62 rounds to 2^30 each: 2^30 << 1 = 2^31 wraps; 2^31 wraps the sum, 3 * 2^30 too.
        {"FastQ31WrapsTheSum",
         FastQ31,
         0,
         {{kMin32, kMin32, kMin32, 0, 0}},
         {kMin32, kMin32, kMin32},
         {kMin32, 0, kMin32},
         {"W", "W", "W"}},
    };
    return cases;
}

class CmsisHandCase : public testing::TestWithParam<HandCase> {};

TEST_P(CmsisHandCase, ReferenceAndBlockPathGiveTheWorkedWords) {
    const HandCase& h = GetParam();
    expectWorkedWords(cmsisCascadeOf(h.variant, h.postShift, h.stages), h.inputs, h.outputs,
                      h.events);
}

INSTANTIATE_TEST_SUITE_P(Worked, CmsisHandCase, testing::ValuesIn(handCases()), CaseName());

// --- Packing ---

// (0.25 + 0.5 z^-1 + 0.25 z^-2) / (1 - 1.2 z^-1 + 0.5 z^-2).
constexpr Section kResonant{0.25, 0.5, 0.25, 1, -1.2, 0.5};

TEST(CmsisPackingTest, LaysTheWordsOutAsTheLibraryReadsThem) {
    const std::vector<Section> sections{kResonant, {1, 2, 1, 1, 0, 0}};
    const std::vector<double> gains{1, 0.125};
    // The largest coefficient, -(-1.2), needs postShift 1: 1.2 * 2^14 = 19660.8.
    const CmsisPacking q15 = packCmsisCascade(CmsisVariant::Q15, sections, gains);
    ASSERT_TRUE(q15.packed()) << q15.refusal;
    EXPECT_EQ(q15.cascade.postShift, 1);
    EXPECT_EQ(q15.cascade.stageCount, 2);
    EXPECT_EQ(q15.cascade.coefficients,
              (std::vector<std::int32_t>{4096, 0, 8192, 4096, 19661, -8192,  //
                                         2048, 0, 4096, 2048, 0, 0}));

    const CmsisPacking q31 = packCmsisCascade(CmsisVariant::FastQ31, sections, gains);
    ASSERT_TRUE(q31.packed()) << q31.refusal;
    EXPECT_EQ(q31.cascade.postShift, 1);
    EXPECT_EQ(q31.cascade.coefficients,
              (std::vector<std::int32_t>{268435456, 536870912, 268435456, 1288490189, -536870912,
                                         134217728, 268435456, 134217728, 0, 0}));
}

TEST(CmsisPackingTest, DividesASectionByANegativeA0) {
    const std::vector<Section> flipped{{0.25, 0.5, 0.25, -1, 1.2, -0.5}};
    const CmsisPacking packed = packCmsisCascade(CmsisVariant::Q15, flipped, std::vector{1.0});
    ASSERT_TRUE(packed.packed()) << packed.refusal;
    EXPECT_EQ(packed.cascade.coefficients,
              (std::vector<std::int32_t>{-4096, 0, -8192, -4096, 19661, -8192}));
}

struct ShiftCase {
    CmsisVariant variant;
    double largest;
    int postShift;
    std::int32_t word;
};

// The smallest postShift whose rounded word fits without saturating.
TEST(CmsisPackingTest, ChoosesTheSmallestPostShiftWhoseRoundedWordsFit) {
    using enum CmsisVariant;
    const std::vector<ShiftCase> cases = {
        {Q15, 0.5, 0, 16384},
        {Q15, -1.0, 0, -32768},            // -32768 is a word, +32768 is not
        {Q15, 1.0, 1, 16384},              //
        {Q15, 0.99998, 0, 32767},          // 32767.34 rounds down
        {Q15, 0.99999, 1, 16384},          // 32767.67 rounds to 32768: no room at postShift 0
        {Q15, 3.9, 2, 31949},              // 3.9 * 2^13 = 31948.8
        {Q15, -4.0, 2, -32768},            //
        {Q31, -1.0, 0, kMin32},            //
        {Q31, 0.99999999999, 1, 1 << 30},  // 2^31 - 0.02 rounds to 2^31
        {FastQ15, 1.5, 1, 24576},          //
    };
    for (const ShiftCase& c : cases) {
        const std::vector<Section> one{{c.largest, 0, 0, 1, 0, 0}};
        const CmsisPacking packed = packCmsisCascade(c.variant, one, std::vector{1.0});
        ASSERT_TRUE(packed.packed()) << packed.refusal;
        EXPECT_EQ(packed.cascade.postShift, c.postShift) << c.largest;
        EXPECT_EQ(packed.cascade.coefficients[0], c.word) << c.largest;
    }
}

struct RefusalCase {
    CmsisVariant variant;
    std::vector<Section> sections;
    std::vector<double> gains;
    std::string refusal;
};

TEST(CmsisPackingTest, RefusesWhatCannotBeRealised) {
    using enum CmsisVariant;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<RefusalCase> cases = {
        {Q15, {kResonant, {1, 0, 0, 0, 1, 0}}, {1, 1}, "звено 2 не реализуется: его a0 равен 0"},
        {Q15,
         {{70000, 0, 0, 1, 0, 0}},
         {1},
         "наибольший коэффициент, 70000, требует postShift больше 15"},
        {Q31,
         {{2e9, 0, 0, 1, 0, 0}},
         {1},
         "наибольший коэффициент, 2000000000, требует postShift больше 30"},
        {FastQ15, {kResonant}, {nan}, "звено 1: коэффициент или множитель - не конечное число"},
        {Q31, {}, {}, "в каскаде нет звеньев"},
        {Q31, {kResonant}, {1, 1}, "звеньев и их множителей разное число (1 и 2)"},
    };
    for (const RefusalCase& c : cases) {
        const CmsisPacking packed = packCmsisCascade(c.variant, c.sections, c.gains);
        EXPECT_FALSE(packed.packed());
        EXPECT_EQ(packed.refusal, c.refusal);
        EXPECT_TRUE(packed.cascade.coefficients.empty());
    }
}

TEST(CmsisNamesTest, NamesEveryVariantAsTheOptionDoes) {
    std::vector<std::string> names;
    for (CmsisVariant v : kCmsisVariants) {
        names.emplace_back(cmsisName(v));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"cmsis-q15", "cmsis-fast-q15", "cmsis-q31",
                                               "cmsis-fast-q31"}));
}

TEST(CmsisBlockTest, RefusesAnInputWordOutsideTheVariantsWord) {
    const CmsisCascade c = cmsisCascadeOf(CmsisVariant::Q15, 0, {{1, 0, 0, 0, 0}});
    std::vector<std::int32_t> state = cmsisInitialState(c);
    std::vector<std::int32_t> words{32768};
    std::vector<OverflowTally> tallies(1);
    EXPECT_THROW(runCmsisBlock(c, state, words, words, 0, tallies), std::invalid_argument);
}

// --- The block path against the reference ---

class CmsisRandomCascades : public testing::TestWithParam<CmsisVariant> {};

TEST_P(CmsisRandomCascades, TheBlockPathIsTheReference) {
    const CmsisVariant variant = GetParam();
    std::mt19937_64 rng(2500U + static_cast<unsigned>(variant));
    EventTotals totals;
    for (int trial = 0; trial < 250; ++trial) {
        const CmsisCascade c = randomCmsisCascade(rng, variant);
        const std::vector<std::int32_t> inputs = randomInputs(rng, cmsisWordBits(variant), 300);
        ASSERT_TRUE(blockPathIsReference(rng, c, inputs, totals)) << "cascade " << trial;
    }
    // The comparison covered the overflows the variant has.
    EXPECT_GT(totals.wrapped, 0);
    if (cmsisWordBits(variant) == 16) {
        EXPECT_GT(totals.saturated, 0);
    } else {
        EXPECT_EQ(totals.saturated, 0);
    }
}

// "cmsisfastq15" and so on.
struct VariantName {
    std::string operator()(const testing::TestParamInfo<CmsisVariant>& param) const {
        std::string name(cmsisName(param.param));
        std::erase(name, '-');
        return name;
    }
};

INSTANTIATE_TEST_SUITE_P(EveryVariant, CmsisRandomCascades, testing::ValuesIn(kCmsisVariants),
                         VariantName());

}  // namespace
}  // namespace zel
