#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/arith.h"

namespace zel {
namespace {

struct RoundCase {
    double x;
    std::int64_t expected;
};

TEST(ArithTest, RoundSendsHalvesToTheEvenNeighbour) {
    const RoundCase cases[] = {{0.5, 0},
                               {1.5, 2},
                               {2.5, 2},
                               {3.5, 4},
                               {-0.5, 0},
                               {-1.5, -2},
                               {-2.5, -2},
                               {2.4, 2},
                               {2.6, 3},
                               {-2.6, -3},
                               {8.0, 8},
                               {37.0 / 5 - 1, 6},
                               {1e15 + 0.5, 1000000000000000}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundEven(c.x), c.expected) << c.x;
    }
}

TEST(ArithTest, IntDropsTheFractionTowardsZeroAndFracKeepsItsSign) {
    EXPECT_EQ(intPart(2.7), 2.0);
    EXPECT_EQ(intPart(-2.7), -2.0);
    EXPECT_DOUBLE_EQ(fracPart(2.75), 0.75);
    EXPECT_DOUBLE_EQ(fracPart(-2.75), -0.75);
    EXPECT_EQ(fracPart(4.0), 0.0);
}

TEST(ArithTest, NarrowingOutsideTheTargetTypeIsARangeCheckError) {
    EXPECT_EQ(toInt16(32767), 32767);
    EXPECT_EQ(toInt16(-32768), -32768);
    try {
        toInt16(32768);
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.code, kRangeCheckError);
    }
    EXPECT_THROW(toUint8(256), RunTimeError);
    EXPECT_THROW(toUint8(-1), RunTimeError);
    EXPECT_THROW(toInt32(std::int64_t{1} << 31), RunTimeError);
    EXPECT_EQ(roundToInt16(-32768.4), -32768);
}

TEST(ArithTest, RoundingANonFiniteValueIsAnInvalidOperation) {
    for (const double x : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        try {
            roundEven(x);
            FAIL() << x;
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.code, kInvalidFloatingPointOperation);
        }
    }
}

}  // namespace
}  // namespace zel
