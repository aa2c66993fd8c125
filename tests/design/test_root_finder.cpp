#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "design/root_finder.h"

// Quartics are given as products lead·(w² + a·w + b)·(w² + c·w + d), expanded by hand; the
// expected factors are those products' quadratics, in the order the finder must put them.

namespace zel {
namespace {

Quartic quartic(double c0, double c1, double c2, double c3, double c4) {
    Quartic q;
    q[1] = c0;
    q[2] = c1;
    q[3] = c2;
    q[4] = c3;
    q[5] = c4;
    return q;
}

// Roots converge to within 1e-5 steps and are then polished, which leaves them far more
// accurate than the factors need.
constexpr double kFactorTolerance = 1e-12;

struct FactorCase {
    const char* what;
    Quartic input;
    double factor1Constant, factor1Linear, factor2Constant, factor2Linear;
};

TEST(RootFinderTest, SplitsQuarticsIntoOrderedFactors) {
    const FactorCase cases[] = {
        // 2·(w² + 0.5w + 0.8)·(w² − 0.3w + 0.6): 0.15 ± 0.760i before −0.25 ± 0.859i.
        {"two complex pairs, smaller imaginary part first", quartic(0.96, 0.12, 2.5, 0.4, 2), 0.6,
         -0.3, 0.8, 0.5},
        // 3·(w² − 1.5w + 0.56)·(w² + 0.4w + 0.5): the real roots 0.7 and 0.8 first.
        {"real pair before complex pair", quartic(0.84, -1.578, 1.38, -3.3, 3), 0.56, -1.5, 0.5,
         0.4},
        // 3·(w² − 1.5w + 0.56)·(w² + 0.4w + 0.03): found as −0.1, −0.3, 0.7, 0.8 and paired so.
        {"four real roots paired in the order found", quartic(0.0504, 0.537, -0.03, -3.3, 3), 0.03,
         0.4, 0.56, -1.5},
        // 2·(w² + 0.25)·(w² − 5w + 6): ±0.5i is found first, the sort moves 2 and 3 ahead.
        {"real pair found last moves first", quartic(3, -2.5, 12.5, -10, 2), 6, -5, 0.25, 0},
        // 2·(w² + 0.4w + 0.5)·(w² − 5w + 6): found as 2, the pair, 3; the real pair comes first.
        {"real roots around a complex pair", quartic(6, -0.2, 9, -9.2, 2), 6, -5, 0.5, 0.4},
        // (w² − w + 2)·(w² − w + 0.9): 0.5 ± 1.323i is found before 0.5 ± 0.806i.
        {"complex pair found last moves first", quartic(1.8, -2.9, 3.9, -2, 1), 0.9, -1, 2, -1},
        // (w² − 4w + 4.0001)·(w² + 0.4w + 0.5): 2 ± 0.01i has |Im| well above 1e-4·|Re|, so it
        // stays a complex pair however close it is to the real axis.
        {"complex pair near the real axis", quartic(2.00005, -0.39996, 2.9001, -3.6, 1), 4.0001, -4,
         0.5, 0.4},
        // (w² − w + 0.5)·(w² + w + 0.5): equal |Im| 0.5; the pair found first, 0.5 ± 0.5i, stays
        // first and keeps its conjugate next to it.
        {"equal imaginary parts keep the order found", quartic(0.25, 0, 0, 0, 1), 0.5, -1, 0.5, 1},
    };
    for (const FactorCase& c : cases) {
        Quartic q = c.input;
        factorQuartic(q);
        EXPECT_NEAR(q[1], c.factor1Constant, kFactorTolerance) << c.what;
        EXPECT_NEAR(q[2], c.factor1Linear, kFactorTolerance) << c.what;
        EXPECT_NEAR(q[3], c.factor2Constant, kFactorTolerance) << c.what;
        EXPECT_NEAR(q[4], c.factor2Linear, kFactorTolerance) << c.what;
        EXPECT_EQ(q[5], c.input[5]) << c.what << ": the leading coefficient stays";
    }
}

TEST(RootFinderTest, ZeroConstantTermGivesTheRootZeroWithoutIteration) {
    // w·(w³ + 2w² − 0.5w + 1). Newton iteration would end near 0, never on it: an exact 0
    // in the factor shows the root was taken as it is. The zero root pairs with the cubic's
    // real root r (both have Im = 0); the other factor is the cubic divided by (w − r).
    Quartic q = quartic(0, 1, -0.5, 2, 1);
    factorQuartic(q);
    EXPECT_EQ(q[1], 0.0);
    const double r = -q[2];
    EXPECT_NEAR(((r + 2) * r - 0.5) * r + 1, 0, 1e-12) << "factor 1 holds the real root";
    EXPECT_NEAR(q[4] - r, 2, 1e-12);
    EXPECT_NEAR(-r * q[3], 1, 1e-12);

    // w²·(w² + 0.4w + 0.5): two zero roots at once, then the pair.
    Quartic doubleZero = quartic(0, 0, 0.5, 0.4, 1);
    factorQuartic(doubleZero);
    EXPECT_EQ(doubleZero[1], 0.0);
    EXPECT_EQ(doubleZero[2], 0.0);
    EXPECT_NEAR(doubleZero[3], 0.5, kFactorTolerance);
    EXPECT_NEAR(doubleZero[4], 0.4, kFactorTolerance);

    // w⁴: nothing but zero roots.
    Quartic allZero = quartic(0, 0, 0, 0, 7);
    factorQuartic(allZero);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(allZero[i], 0.0) << i;
    }
    EXPECT_EQ(allZero[5], 7.0);
}

TEST(RootFinderTest, ZeroLeadingCoefficientIsRefusedBeforeAnythingElse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Quartic inputs[] = {
        quartic(0.96, 0.12, 2.5, 0.4, 0),
        quartic(0, 0, 0, 0, 0),
        quartic(nan, nan, nan, nan, 0),  // would never converge, but is not even tried
        quartic(1, 2, 3, 4, -0.0),
    };
    for (const Quartic& input : inputs) {
        Quartic q = input;
        try {
            factorQuartic(q);
            ADD_FAILURE() << "no failure";
        } catch (const RootFinderFailure& failure) {
            EXPECT_EQ(failure.reason, RootFinderFailure::Reason::ZeroLeadingCoefficient);
        }
        for (int i = 1; i <= 5; ++i) {
            EXPECT_TRUE(q[i] == input[i] || (std::isnan(q[i]) && std::isnan(input[i])))
                << "coefficient " << i << " untouched";
        }
    }
}

TEST(RootFinderTest, RootThatNeverConvergesEndsTheSearch) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Quartic input;
    };
    const Case cases[] = {
        // Every Newton step is NaN: five starts of 500 steps each, then the failure.
        {"NaN coefficient", quartic(1, nan, 0, 0, 1)},
        {"infinite coefficient", quartic(1, 0, inf, 0, 1)},
        // 1e-300·w⁴ + 1: |D|² = |4e-300·z³|² underflows to 0 at all five starts, each is
        // abandoned at once and counts as used, so no sixth start is made.
        {"vanishing derivative at every start", quartic(1, 0, 0, 0, 1e-300)},
    };
    for (const Case& c : cases) {
        Quartic q = c.input;
        try {
            factorQuartic(q);
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const RootFinderFailure& failure) {
            EXPECT_EQ(failure.reason, RootFinderFailure::Reason::NoConvergence) << c.what;
        }
    }
}

TEST(RootFinderTest, FiveStartsGrowTenfoldAndAlternateQuadrants) {
    // (X, Y) := (−10·Y, −10·X) from (0.00500101, 0.01000101), evaluated by hand.
    const double expected[][2] = {
        {-0.1000101, -0.0500101}, {0.500101, 1.000101},  {-10.00101, -5.00101},
        {50.0101, 100.0101},      {-1000.101, -500.101},
    };
    RootStart start = kRootStartSeed;
    double magnitude = 0.1;
    for (const auto& e : expected) {
        start = nextRootStart(start);
        EXPECT_NEAR(start.x, e[0], 1e-12 * std::fabs(e[0]));
        EXPECT_NEAR(start.y, e[1], 1e-12 * std::fabs(e[1]));
        const double size = std::hypot(start.x, start.y);
        EXPECT_GT(size, magnitude) << "about ten times the one before";
        EXPECT_LT(size, magnitude * 1.3);
        magnitude *= 10;
    }
}

}  // namespace
}  // namespace zel
