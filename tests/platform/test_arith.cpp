/*
 * Pins down how doubles and 64-bit integers become narrower integers, and which errors they raise
 * on the way. roundEven turns a double into a 64-bit integer, the narrowing calls check a value
 * against the range of the target type, and roundToInt16 does both in that order. Failures arrive
 * as ProgramError, and its category tells a value too large for its target from one that cannot be
 * rounded at all.
 */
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
    // 37.0 / 5 - 1 is about 6.4 and so gives 6. Doubles near 1e15 lie 0.125 apart, so 1e15 + 0.5
    // is an exact half and goes to the even 1e15.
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
                               {1e15 + 0.5, 1000000000000000},
                               // The largest double below a half is not a half.
                               {0.49999999999999994, 0},
                               {-0.49999999999999994, 0},
                               // Above 2^52 every double is an integer already.
                               {4503599627370497.0, 4503599627370497},
                               {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundEven(c.x), c.expected) << c.x;
    }
}

TEST(ArithTest, IntDropsTheFractionTowardsZeroAndFracKeepsItsSign) {
    EXPECT_EQ(intPart(2.7), 2.0);
    EXPECT_EQ(intPart(-2.7), -2.0);
    EXPECT_EQ(intPart(-0.5), 0.0);
    // 1e20 is beyond a 64-bit integer, so the whole part cannot be taken by way of one.
    EXPECT_EQ(intPart(1e20), 1e20);
    EXPECT_EQ(fracPart(1e20), 0.0);
    EXPECT_DOUBLE_EQ(fracPart(20.5), 0.5);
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
    } catch (const ProgramError& e) {
        EXPECT_EQ(e.category, ErrorCategory::RangeCheckError);
    }
    EXPECT_THROW(narrowTo<std::uint8_t>(256), ProgramError);
    EXPECT_THROW(narrowTo<std::uint8_t>(-1), ProgramError);
    EXPECT_THROW(toInt32(std::int64_t{1} << 31), ProgramError);
    EXPECT_EQ(roundToInt16(-32768.4), -32768);
    EXPECT_EQ(narrowTo<std::uint8_t>(255), 255);
    EXPECT_EQ(narrowTo<std::uint8_t>(0), 0);
    EXPECT_EQ(toInt32(std::numeric_limits<std::int32_t>::min()),
              std::numeric_limits<std::int32_t>::min());
    // The subtraction is done in 64 bits; in 32 bits it would overflow before toInt32 saw the
    // value.
    EXPECT_THROW(toInt32(std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1), ProgramError);
}

TEST(ArithTest, RoundingIntoANarrowFieldHalvesToEvenBeforeTheRangeCheck) {
    EXPECT_EQ(roundToInt16(-32768.5), -32768);  // the even neighbour fits
    EXPECT_EQ(roundToInt16(32766.5), 32766);
    EXPECT_THROW(roundToInt16(32767.5), ProgramError);  // 32768 does not
    EXPECT_EQ(toInt32(roundEven(2147483646.5)), 2147483646);
    // The half lies between 2147483647 and the even 2147483648, which is one above the largest
    // 32-bit value.
    EXPECT_THROW(toInt32(roundEven(2147483647.5)), ProgramError);
}

TEST(ArithTest, RoundingANonFiniteValueIsAnInvalidOperation) {
    // The last value is 2^63, one above the largest 64-bit integer; -2^63 itself still fits and is
    // accepted in the rounding table above.
    for (const double x :
         {std::nan(""), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e300, -1e300, 9223372036854775808.0}) {
        try {
            roundEven(x);
            FAIL() << x;
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.category, ErrorCategory::InvalidFloatingPointOperation);
        }
    }
}

}  // namespace
}  // namespace zel
