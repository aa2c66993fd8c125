#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design/design_chain.h"
#include "design/order.h"
#include "design/validation.h"

// Exact values: an independent python3 evaluation of the same formulas, in the same order.
// Rounded values: As = 40, Ap = 1 on the low-pass 1000/1500 Hz at 8 kHz to a few significant
// digits, as a second check that does not depend on the order of the operations.

namespace zel {
namespace {

// prototypeStopEdge of the low-pass 1000/1500 Hz at 8 kHz, from the same evaluation.
constexpr double kStopEdge = 1.613125705691871;

TEST(OrderTest, TheThreeEstimatesOfTheLowPass1000To1500) {
    struct Case {
        std::uint8_t approximation;
        double (*value)(double, double, double);
        double exact;
        double rounded;
        double tolerance;
        std::int16_t order;
    };
    const Case cases[] = {
        {Butterworth, butterworthOrderValue, 11.043533941176062, 11.0, 0.05, 12},
        {Chebyshev, chebyshevOrderValue, 5.649545603434101, 5.65, 0.005, 6},
        {Zolotarev, zolotarevOrderValue, 3.8125346657769414, 3.81, 0.005, 4},
    };
    for (const Case& c : cases) {
        const double v = c.value(40, 1, kStopEdge);
        EXPECT_DOUBLE_EQ(v, c.exact) << int(c.approximation);
        EXPECT_NEAR(v, c.rounded, c.tolerance) << int(c.approximation);

        Specification spec;
        spec.approximationKind = c.approximation;
        spec.stopAttenuationDb = 40;
        spec.passRippleDb = 1;
        EXPECT_EQ(estimateOrder(spec, kStopEdge), c.order) << int(c.approximation);
    }
    EXPECT_EQ(estimateButterworthOrder(40, 1, kStopEdge), 12);
    EXPECT_EQ(estimateChebyshevOrder(40, 1, kStopEdge), 6);
    EXPECT_EQ(estimateZolotarevOrder(40, 1, kStopEdge), 4);
}

TEST(OrderTest, RoundingUpHasNoTolerance) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        std::int16_t order;
    };
    const Case cases[] = {
        {4.0, 4},
        {4.000001, 5},
        {std::nextafter(4.0, 5.0), 5},
        {std::nextafter(4.0, 3.0), 4},
        {0.3, 1},
        {0.0, 0},
        // Int truncates towards zero.
        {-0.5, 1},
        {-1.5, 0},
        {-2.0, -2},
        // The ends of the 16-bit range, and what lies beyond them.
        {32766.5, 32767},
        {32767.0, 32767},
        {32767.25, 32767},
        {1e300, 32767},
        {inf, 32767},
        {-32768.0, -32768},
        {-32768.5, -32767},
        {-1e300, -32768},
        {-inf, -32768},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundOrderUp(c.v), c.order) << c.v;
    }
}

TEST(OrderTest, ZolotarevStaysFiniteAtAStopEdgeOfOne) {
    // t = 1 and its logarithm vanishes: v = 2D / (20 log10 2), from the python evaluation.
    EXPECT_DOUBLE_EQ(zolotarevOrderValue(40, 1, 1.0), 19.23710391139915);
    EXPECT_EQ(estimateZolotarevOrder(40, 1, 1.0), 20);
}

// Broken specifications that slip past the checks must not end the program: the estimate
// stores an order the order check refuses.
TEST(OrderTest, ABrokenEstimateGivesAnOrderTheCheckRefuses) {
    struct Case {
        std::uint8_t approximation;
        double as, ap, stopEdge;
        std::int16_t order;
    };
    const Case cases[] = {
        {Butterworth, 40, 1, 1.0, 32767},  // zero denominator
        {Chebyshev, 40, 1, 1.0, 32767},    // zero denominator
        {Butterworth, 40, 0, kStopEdge, 32767},
        {Chebyshev, 40, 1, 0.5, 0},        // root of a negative number
        {Zolotarev, 40, 1, 0.5, 0},        // root of a negative number
        {Chebyshev, 1, 40, kStopEdge, 0},  // As below Ap
        {0, 40, 1, kStopEdge, 0},          // no approximation chosen
    };
    for (const Case& c : cases) {
        Specification spec;
        spec.filterKind = FilterKind::LowPass;
        spec.approximationKind = c.approximation;
        spec.stopAttenuationDb = c.as;
        spec.passRippleDb = c.ap;
        const std::int16_t order = estimateOrder(spec, c.stopEdge);
        EXPECT_EQ(order, c.order) << int(c.approximation) << " " << c.stopEdge;
        EXPECT_TRUE(checkOrder(spec, order).has_value())
            << int(c.approximation) << " " << c.stopEdge;
    }
}

}  // namespace
}  // namespace zel
