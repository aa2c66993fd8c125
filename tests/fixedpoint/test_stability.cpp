#include <gtest/gtest.h>

#include <limits>

#include "design/design_chain.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/stability.h"
#include "model/section_terms.h"
#include "pipeline/stages.h"
#include "tests/support/case_names.h"
#include "tests/support/example_designs.h"

namespace zel {
namespace {

Section denominator(double a2, double a1) {
    return {.a0 = 1, .a1 = a1, .a2 = a2};
}

// The denominator is z^2 + a1 z + a2: the simulator subtracts a1 y and a2 y.
struct PoleCase : NamedCase {
    double a2, a1;
    bool unstable;
};

class PoleTest : public ::testing::TestWithParam<PoleCase> {};

TEST_P(PoleTest, APoleOnOrOutsideTheUnitCircleIsFound) {
    EXPECT_EQ(poleOnOrOutsideUnitCircle(denominator(GetParam().a2, GetParam().a1)),
              GetParam().unstable);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Denominators, PoleTest,
    ::testing::Values(
        // (z - 1)(z - 0.5): the quantised low-pass section of the 8-bit example.
        PoleCase{"PoleAtOne", 0.5, -1.5, true},
        PoleCase{"PolesAtHalfAndThreeQuarters", 0.375, -1.25, false},
        // (z + 1)(z + 0.5): a pole at -1; the sign of a1 matters.
        PoleCase{"PoleAtMinusOne", 0.5, 1.5, true},
        PoleCase{"ComplexPairOnTheCircle", 1.0, -1.0, true},
        PoleCase{"ComplexPairJustInside", 0.96875, -1.0, false},
        PoleCase{"ComplexPairOutside", 1.25, 0.0, true},
        PoleCase{"RealPairWithOneOutside", -1.5, 0.0, true},
        PoleCase{"FirstOrderInside", 0.0, -0.9375, false},
        PoleCase{"FirstOrderOnTheCircle", 0.0, -1.0, true},
        PoleCase{"NoPolesAtAll", 0.0, 0.0, false}, PoleCase{"NotANumber", kNaN, -1.0, true}),
    CaseName());

TEST(StabilityTest, OnlyTheSectionsOfTheCascadeAreLooked) {
    CascadeDesign design{};
    design.sectionCount = 2;
    design.sectionCoeffs[1] = denominator(0.5, -1.0);
    design.sectionCoeffs[2] = denominator(0.5, -1.5);
    design.sectionCoeffs[3] = denominator(2.0, 0.0);  // beyond the count

    const SectionInstability unstable = unstableSections(sectionsOf(design));

    EXPECT_FALSE(unstable[1]);
    EXPECT_TRUE(unstable[2]);
    EXPECT_FALSE(unstable[3]);
}

// The low-pass Chebyshev example with 6-bit coefficients: its first section becomes
// (z - 1)(z - 0.5), the others stay inside; the analysis still runs to the end.
TEST(StabilityTest, CoarseCoefficientsPutAPoleOfTheExampleOnTheCircle) {
    DesignState s = specification(FilterKind::LowPass, Chebyshev, {1000, 1500}, 40, 1);
    s.design = normaliseSections(rawCascadeOf(s.spec));
    s.real.adcBits = 8;
    s.real.aluBits = 8;
    s.real.coeffBits = 6;
    s.real.signalAmplitude = 128;
    s.real.sweepStartHz = 100;
    s.real.sweepEndHz = 3900;
    s.real.sweepStepHz = 200;
    EXPECT_FALSE(unstableSections(sectionsOf(s.design))[1]) << "before quantisation";
    const auto result = analysisStages(s.spec, s.design, s.real);

    const CascadeDesign& quantised = result->quantised.cascade;
    ASSERT_EQ(quantised.sectionCount, 3);
    EXPECT_EQ(quantised.sectionCoeffs[1].a2, 0.5);
    EXPECT_EQ(quantised.sectionCoeffs[1].a1, -1.5);
    EXPECT_TRUE(result->arithmetic.unstableBefore == unstableSections(sectionsOf(s.design)))
        << "the normalised cascade, as it stays";
    const SectionInstability& unstable = result->arithmetic.unstable;
    EXPECT_TRUE(unstable[1]);
    EXPECT_FALSE(unstable[2]);
    EXPECT_FALSE(unstable[3]);
    EXPECT_TRUE(unstable == unstableSections(sectionsOf(quantised)));
    EXPECT_GT(result->analysis.responseCount, 0);
}

}  // namespace
}  // namespace zel
