/*
 * Checks how the poles of a prototype are sorted by the magnitude of their imaginary part and
 * gathered into quadratics s^2 + b1 s + b0, plus a real pole when the order is odd. The poles must
 * be in place before groupPolePairs runs, because it overwrites poleRe and poleIm with b1 and b0.
 * Some tests plant stale values first, to show that the real-pole entry and the counts are reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "design/grouping.h"
#include "design/normalisation.h"
#include "design/prototype.h"

// Exact values: an independent python3 evaluation of the poles, the sort and the grouping, in
// the same order, with P = 3.14159. Rounded values: the same designs to
// a few significant digits, as a second check that does not depend on the order of the
// operations.

namespace zel {
namespace {

// With this ripple epsilon is 1 and the Butterworth poles have magnitude 1, so b0 is 1 in the
// tests below.
const double kHalfPowerDb = 10 * std::log10(2.0);

struct Pair {
    double b1, b0;
};

void expectPairs(const CascadeDesign& design, std::initializer_list<Pair> pairs, const char* what) {
    // A failure leaves this helper but not the calling test, and keeps the loop from reading
    // entries that hold no pair.
    ASSERT_EQ(design.complexPairCount, static_cast<int>(pairs.size())) << what;
    int m = 1;
    for (const Pair& p : pairs) {
        EXPECT_DOUBLE_EQ(design.poleRe[m], p.b1) << what << " pair " << m;
        EXPECT_DOUBLE_EQ(design.poleIm[m], p.b0) << what << " pair " << m;
        ++m;
    }
}

TEST(GroupingTest, ButterworthOrderFourPairsNearestTheRealAxisFirst) {
    CascadeDesign design;
    butterworthPoles(4, kHalfPowerDb, design);
    design.realPole[1] = 3;  // stale
    groupPolePairs(4, design);
    // The circle constant is slightly short, so the two poles of a pair differ from about the
    // sixth digit. Poles 2 and 1 land in entries 2 and 4 of the sorted list, and b1 is twice
    // 0.92387915 and twice 0.38268313.
    expectPairs(design, {{1.847758303408021, 1.0}, {0.765366251830813, 1.0}}, "order 4");
    EXPECT_EQ(design.realPoleCount, 0);
    EXPECT_EQ(design.realPole[1], 0);
    // 2 sin(3P/8) and 2 sin(P/8), up to the circle constant's error.
    EXPECT_NEAR(design.poleRe[1], 2 * std::sin(3 * kP / 8), 1e-5);
    EXPECT_NEAR(design.poleRe[2], 2 * std::sin(kP / 8), 1e-5);
    EXPECT_NEAR(design.poleRe[1], 1.85, 0.005);
    EXPECT_NEAR(design.poleRe[2], 0.77, 0.005);
}

TEST(GroupingTest, ButterworthOrderThreeTakesTheNearlyRealPoleAndPoleThree) {
    CascadeDesign design;
    butterworthPoles(3, kHalfPowerDb, design);
    groupPolePairs(3, design);
    EXPECT_EQ(design.realPoleCount, 1);
    // The middle pole has an imaginary part of about 1.3e-6, which is dropped; its real part is
    // kept unchanged.
    EXPECT_DOUBLE_EQ(design.realPole[1], -0.9999999999991198);
    expectPairs(design, {{1.0000038301245084, 1.0}}, "order 3");
    // Tells the two outer poles apart: pole three gives 1 + 3.8e-6, whereas pole one would give
    // about 1 - 0.8e-6.
    EXPECT_NEAR(design.poleRe[1] - 1, 4e-6, 0.5e-6);
}

TEST(GroupingTest, ChebyshevPairsOfOrdersSixTwoAndOne) {
    CascadeDesign design;
    chebyshevPoles(6, 1, design);
    groupPolePairs(6, design);
    expectPairs(design,
                {{0.46412534262160987, 0.12470744598515454},
                 {0.33976320714004354, 0.5577202584425568},
                 {0.12436194495279995, 0.9907324075035269}},
                "order 6");
    const Pair rounded[] = {{0.46, 0.12}, {0.34, 0.56}, {0.12, 0.99}};
    for (int m = 1; m <= 3; ++m) {
        EXPECT_NEAR(design.poleRe[m], rounded[m - 1].b1, 0.005) << m;
        EXPECT_NEAR(design.poleIm[m], rounded[m - 1].b0, 0.005) << m;
    }
    EXPECT_EQ(design.realPoleCount, 0);

    CascadeDesign two;
    two.realPole[1] = 3;  // stale
    chebyshevPoles(2, 1, two);
    groupPolePairs(2, two);
    expectPairs(two, {{1.0977336003295328, 1.1025109914512958}}, "order 2");
    EXPECT_EQ(two.realPoleCount, 0);
    EXPECT_EQ(two.realPole[1], 0);

    // With a single pole there is nothing to pair, and its real part becomes the real pole.
    CascadeDesign one;
    chebyshevPoles(1, 1, one);
    groupPolePairs(1, one);
    EXPECT_EQ(one.complexPairCount, 0);
    EXPECT_EQ(one.realPoleCount, 1);
    EXPECT_DOUBLE_EQ(one.realPole[1], -1.9652267283585414);
}

// Fills the pole arrays from entry 1, so that a test can choose poles no approximation would
// produce.
CascadeDesign withPoles(std::initializer_list<double> re, std::initializer_list<double> im) {
    CascadeDesign design;
    int k = 1;
    for (const double v : re) {
        design.poleRe[k++] = v;
    }
    k = 1;
    for (const double v : im) {
        design.poleIm[k++] = v;
    }
    return design;
}

// Equal magnitudes stay in their order, so entry 2m is a known member of its pair.
TEST(GroupingTest, TheSortIsStableAndUsesEntryTwoM) {
    // Poles of equal |Im| have different real parts here, so the result reveals which one was
    // used. Entry 2 is (4, -0.2), giving b1 = -2 * 4 = -8 and b0 = 16 + 0.04.
    CascadeDesign even = withPoles({1, 2, 3, 4}, {0.5, -0.5, 0.2, -0.2});
    groupPolePairs(4, even);
    // Sorted: (3, 0.2), (4, -0.2), (1, 0.5), (2, -0.5).
    expectPairs(even, {{-8, 16.04}, {-4, 4.25}}, "even");
    EXPECT_EQ(even.realPoleCount, 0);

    // The nearly real pole starts in second place, so it has to be found by sorting. It then takes
    // entry 1, which makes entry 2m the first member of its pair instead of the second: (-0.7,
    // 0.25) gives 1.4 and 0.49 + 0.0625.
    CascadeDesign odd = withPoles({-0.5, -1, -0.6, -0.7, -0.8}, {0.5, 1e-6, -0.5, 0.25, -0.25});
    groupPolePairs(5, odd);
    // Sorted: (-1, 1e-6), (-0.7, 0.25), (-0.8, -0.25), (-0.5, 0.5), (-0.6, -0.5).
    EXPECT_EQ(odd.realPoleCount, 1);
    EXPECT_EQ(odd.realPole[1], -1);
    expectPairs(odd, {{1.4, 0.5525}, {1, 0.5}}, "odd");
}

TEST(GroupingTest, AnOrderBelowOneHasNoSections) {
    // Covers zero as well as an odd and an even negative order, so an odd one must not be taken to
    // have a real pole.
    for (const std::int16_t n : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-4}}) {
        CascadeDesign design = withPoles({-1, -2}, {0.5, -0.5});
        // Leftovers of an earlier design, which would otherwise pass for valid sections.
        design.complexPairCount = 3;
        design.realPoleCount = 1;
        design.realPole[1] = -1;
        groupPolePairs(n, design);
        EXPECT_EQ(design.complexPairCount, 0) << n;
        EXPECT_EQ(design.realPoleCount, 0) << n;
        EXPECT_EQ(design.realPole[1], 0) << n;
    }
}

}  // namespace
}  // namespace zel
