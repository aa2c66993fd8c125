#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "design/grouping.h"
#include "design/normalisation.h"
#include "design/prototype.h"

// Exact values: an independent python3 evaluation of the poles, the sort and the grouping, in
// the same order, with P = 3.14159. Rounded values: the published
// figures of the same designs, to the digits they give.

namespace zel {
namespace {

const double kHalfPowerDb = 10 * std::log10(2.0);

struct Pair {
    double b1, b0;
};

void expectPairs(const DesignState& s, std::initializer_list<Pair> pairs, const char* what) {
    ASSERT_EQ(s.design.complexPairCount, static_cast<int>(pairs.size())) << what;
    int m = 1;
    for (const Pair& p : pairs) {
        EXPECT_DOUBLE_EQ(s.design.poleRe[m], p.b1) << what << " pair " << m;
        EXPECT_DOUBLE_EQ(s.design.poleIm[m], p.b0) << what << " pair " << m;
        ++m;
    }
}

TEST(GroupingTest, ButterworthOrderFourPairsNearestTheRealAxisFirst) {
    DesignState s;
    butterworthPoles(s, 4, kHalfPowerDb);
    s.design.realPole[1] = 3;  // stale
    groupPolePairs(s, Butterworth, 4);
    expectPairs(s, {{1.847758303408021, 1.0}, {0.765366251830813, 1.0}}, "order 4");
    EXPECT_EQ(s.design.realPoleCount, 0);
    EXPECT_EQ(s.design.realPole[1], 0);
    // 2 sin(3P/8) and 2 sin(P/8), up to the circle constant's error.
    EXPECT_NEAR(s.design.poleRe[1], 2 * std::sin(3 * kP / 8), 1e-5);
    EXPECT_NEAR(s.design.poleRe[2], 2 * std::sin(kP / 8), 1e-5);
    EXPECT_NEAR(s.design.poleRe[1], 1.85, 0.005);
    EXPECT_NEAR(s.design.poleRe[2], 0.77, 0.005);
}

TEST(GroupingTest, ButterworthOrderThreeTakesTheNearlyRealPoleAndPoleThree) {
    DesignState s;
    butterworthPoles(s, 3, kHalfPowerDb);
    groupPolePairs(s, Butterworth, 3);
    EXPECT_EQ(s.design.realPoleCount, 1);
    EXPECT_DOUBLE_EQ(s.design.realPole[1], -0.9999999999991198);
    expectPairs(s, {{1.0000038301245084, 1.0}}, "order 3");
    EXPECT_NEAR(s.design.poleRe[1] - 1, 4e-6, 0.5e-6);
}

TEST(GroupingTest, ChebyshevPairsOfOrdersSixTwoAndOne) {
    DesignState s;
    s.spec.passRippleDb = 1;
    chebyshevPoles(s, 6);
    groupPolePairs(s, Chebyshev, 6);
    expectPairs(s,
                {{0.46412534262160987, 0.12470744598515454},
                 {0.33976320714004354, 0.5577202584425568},
                 {0.12436194495279995, 0.9907324075035269}},
                "order 6");
    const Pair rounded[] = {{0.46, 0.12}, {0.34, 0.56}, {0.12, 0.99}};
    for (int m = 1; m <= 3; ++m) {
        EXPECT_NEAR(s.design.poleRe[m], rounded[m - 1].b1, 0.005) << m;
        EXPECT_NEAR(s.design.poleIm[m], rounded[m - 1].b0, 0.005) << m;
    }
    EXPECT_EQ(s.design.realPoleCount, 0);

    DesignState two;
    two.spec.passRippleDb = 1;
    two.design.realPole[1] = 3;  // stale
    chebyshevPoles(two, 2);
    groupPolePairs(two, Chebyshev, 2);
    expectPairs(two, {{1.0977336003295328, 1.1025109914512958}}, "order 2");
    EXPECT_EQ(two.design.realPoleCount, 0);
    EXPECT_EQ(two.design.realPole[1], 0);

    DesignState one;
    one.spec.passRippleDb = 1;
    chebyshevPoles(one, 1);
    groupPolePairs(one, Chebyshev, 1);
    EXPECT_EQ(one.design.complexPairCount, 0);
    EXPECT_EQ(one.design.realPoleCount, 1);
    EXPECT_DOUBLE_EQ(one.design.realPole[1], -1.9652267283585414);
}

DesignState withPoles(std::initializer_list<double> re, std::initializer_list<double> im) {
    DesignState s;
    int k = 1;
    for (const double v : re) {
        s.design.poleRe[k++] = v;
    }
    k = 1;
    for (const double v : im) {
        s.design.poleIm[k++] = v;
    }
    return s;
}

// Equal magnitudes stay in their order, so entry 2m is a known member of its pair; the
// approximation kind changes nothing.
TEST(GroupingTest, TheSortIsStableAndUsesEntryTwoM) {
    for (const std::uint8_t approximation : {Butterworth, Chebyshev}) {
        DesignState even = withPoles({1, 2, 3, 4}, {0.5, -0.5, 0.2, -0.2});
        groupPolePairs(even, approximation, 4);
        // Sorted: (3, 0.2), (4, -0.2), (1, 0.5), (2, -0.5).
        expectPairs(even, {{-8, 16.04}, {-4, 4.25}}, "even");
        EXPECT_EQ(even.design.realPoleCount, 0);

        DesignState odd = withPoles({-0.5, -1, -0.6, -0.7, -0.8}, {0.5, 1e-6, -0.5, 0.25, -0.25});
        groupPolePairs(odd, approximation, 5);
        // Sorted: (-1, 1e-6), (-0.7, 0.25), (-0.8, -0.25), (-0.5, 0.5), (-0.6, -0.5).
        EXPECT_EQ(odd.design.realPoleCount, 1);
        EXPECT_EQ(odd.design.realPole[1], -1);
        expectPairs(odd, {{1.4, 0.5525}, {1, 0.5}}, "odd");
    }
}

TEST(GroupingTest, AnOrderBelowOneHasNoSections) {
    for (const std::int16_t n : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-4}}) {
        DesignState s = withPoles({-1, -2}, {0.5, -0.5});
        s.design.complexPairCount = 3;
        s.design.realPoleCount = 1;
        s.design.realPole[1] = -1;
        groupPolePairs(s, Butterworth, n);
        EXPECT_EQ(s.design.complexPairCount, 0) << n;
        EXPECT_EQ(s.design.realPoleCount, 0) << n;
        EXPECT_EQ(s.design.realPole[1], 0) << n;
    }
}

}  // namespace
}  // namespace zel
