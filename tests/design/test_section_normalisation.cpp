#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "design/design_chain.h"

// The two smallest sections: the second-order Butterworth low-pass pair with C = 1 and the
// first-order section with C = 1, p0 = -1. Exact values from an independent python3
// evaluation: (2 - sqrt 2)/(2 + sqrt 2) = 0.17157287525380988, 1/(2 + sqrt 2) =
// 0.2928932188134525, the gain of both 0.14644660940672624 = 1/(4 + 2 sqrt 2).

namespace zel {
namespace {

// The terms of z^-2, z^-1, z^0 of a part, as the screens show them.
using Terms = std::array<double, 3>;

Terms terms(double z2, double z1, double z0) {
    return {z2, z1, z0};
}

Section section(const Terms& numerator, const Terms& denominator) {
    return {.b0 = numerator[2],
            .b1 = numerator[1],
            .b2 = numerator[0],
            .a0 = denominator[2],
            .a1 = denominator[1],
            .a2 = denominator[0]};
}

Terms numeratorOf(const Section& s) {
    return {s.b2, s.b1, s.b0};
}

Terms denominatorOf(const Section& s) {
    return {s.a2, s.a1, s.a0};
}

const double kRoot2 = std::sqrt(2.0);

void expectTerms(const Terms& actual, const Terms& expected, const char* what) {
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i], expected[i]) << what << " term " << i + 1;
    }
}

TEST(SectionNormalisationTest, EachSectionAloneAndBothInCascade) {
    struct Case {
        const char* name;
        Section raw;
        Terms numerator, denominator;
        double normFactor;
    };
    const Case cases[] = {
        {"pair", section(terms(1, 2, 1), terms(2 - kRoot2, 0, 2 + kRoot2)), terms(1, 2, 1),
         terms(0.17157287525380988, 0, 1), 0.2928932188134525},
        {"first order", section(terms(0, 1, 1), terms(0, 0, 2)), terms(0, 1, 1), terms(0, 0, 1),
         0.5},
    };
    CascadeDesign cascade;
    cascade.sectionCount = 2;
    for (int k = 1; k <= 2; ++k) {
        const Case& c = cases[k - 1];
        CascadeDesign design;
        design.sectionCount = 1;
        design.sectionCoeffs[1] = c.raw;
        design = normaliseSections(design);
        expectTerms(numeratorOf(design.sectionCoeffs[1]), c.numerator, c.name);
        expectTerms(denominatorOf(design.sectionCoeffs[1]), c.denominator, c.name);
        EXPECT_DOUBLE_EQ(design.normFactor[1], c.normFactor) << c.name;
        EXPECT_DOUBLE_EQ(design.overallGain, c.normFactor) << c.name;
        cascade.sectionCoeffs[k] = c.raw;
    }
    cascade = normaliseSections(cascade);
    EXPECT_NEAR(cascade.sectionCoeffs[1].a2, 3 - 2 * kRoot2, 1e-15);
    EXPECT_NEAR(cascade.normFactor[1], 0.29, 0.005);
    EXPECT_DOUBLE_EQ(cascade.normFactor[2], 0.5);
    EXPECT_DOUBLE_EQ(cascade.overallGain, 0.14644660940672624);
    EXPECT_DOUBLE_EQ(cascade.overallGain, 1 / (4 + 2 * kRoot2));
}

// normFactor is |A0|/|B0| of the raw section; every term of a part is divided by the same
// magnitude, so the signs survive and a negative constant term becomes -1.
TEST(SectionNormalisationTest, ScalesBySignlessConstantTerms) {
    struct Case {
        const char* name;
        Section raw;
        Terms numerator, denominator;
        double normFactor;
    };
    const Case cases[] = {
        {"both scaled", section(terms(2, 4, 4), terms(4, 2, 8)), terms(0.5, 1, 1),
         terms(0.5, 0.25, 1), 0.5},
        {"negative B0", section(terms(1, 2, 1), terms(1, -3, -4)), terms(1, 2, 1),
         terms(0.25, -0.75, -1), 0.25},
        {"negative A0", section(terms(1, 2, -2), terms(0, 1, 1)), terms(0.5, 1, -1), terms(0, 1, 1),
         2},
        // B0 = 0: the denominator stays as it is and the factor stays 0.
        {"zero B0", section(terms(1, 2, 4), terms(1, 2, 0)), terms(0.25, 0.5, 1), terms(1, 2, 0),
         0},
        // A0 = 0: the numerator stays as it is and keeps its own scale.
        {"zero A0", section(terms(1, 1, 0), terms(0, 1, 4)), terms(1, 1, 0), terms(0, 0.25, 1),
         0.25},
    };
    for (const Case& c : cases) {
        CascadeDesign design;
        design.sectionCount = 1;
        design.sectionCoeffs[1] = c.raw;
        design.normFactor[1] = 9;  // left by an earlier design
        design = normaliseSections(design);
        expectTerms(numeratorOf(design.sectionCoeffs[1]), c.numerator, c.name);
        expectTerms(denominatorOf(design.sectionCoeffs[1]), c.denominator, c.name);
        EXPECT_EQ(design.normFactor[1], c.normFactor) << c.name;
        EXPECT_EQ(design.overallGain, c.normFactor) << c.name;
    }
}

TEST(SectionNormalisationTest, TheGainIsTheProductOfTheFactorsAndLaterSectionsAreUntouched) {
    CascadeDesign design;
    design.sectionCount = 3;
    design.sectionCoeffs[1] = section(terms(1, 2, 3), terms(1, 1, 5));
    design.sectionCoeffs[2] = section(terms(1, 0, -1), terms(1, 0.5, 0.25));
    design.sectionCoeffs[3] = section(terms(0, 1, 7), terms(0, -1, 2));
    const Section beyond = section(terms(1, 2, 3), terms(4, 5, 6));
    design.sectionCoeffs[4] = beyond;
    design.normFactor[4] = 9;
    design = normaliseSections(design);
    EXPECT_DOUBLE_EQ(design.normFactor[1], 3.0 / 5);
    EXPECT_DOUBLE_EQ(design.normFactor[2], 4);
    EXPECT_DOUBLE_EQ(design.normFactor[3], 3.5);
    EXPECT_DOUBLE_EQ(design.overallGain, 3.0 / 5 * 4 * 3.5);
    EXPECT_EQ(design.sectionCoeffs[4], beyond);
    EXPECT_EQ(design.normFactor[4], 9);
}

}  // namespace
}  // namespace zel
