#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/number_format.h"

namespace zel {
namespace {

struct FixedCase {
    double value;
    int width;
    int decimals;
    std::string expected;
};

TEST(NumberFormatTest, FixedNotationIsRightAlignedAndWidensWhenTheValueNeedsMore) {
    const FixedCase cases[] = {
        // Dialog defaults: width 6 (7 for the signal dialog), 1 or 3 decimals.
        {0.0, 6, 1, "   0.0"},
        {0.0, 6, 3, " 0.000"},
        {12.5, 6, 1, "  12.5"},
        {1000.0, 6, 1, "1000.0"},
        {100000.0, 6, 1, "100000.0"},
        {2048.0, 7, 1, " 2048.0"},
        // Coefficient table: 6 decimals in 10; 1000 and -100 need 11.
        {999.999999, 10, 6, "999.999999"},
        {1000.0, 10, 6, "1000.000000"},
        {-99.999999, 10, 6, "-99.999999"},
        {-100.0, 10, 6, "-100.000000"},
        {0.5, 10, 6, "  0.500000"},
        // Tables: 5 decimals in 12.
        {-80.0, 12, 5, "   -80.00000"},
        {123456.0, 12, 5, "123456.00000"},
        {-123456.0, 12, 5, "-123456.00000"},
        // No width, no decimals.
        {7.0, 0, 1, "7.0"},
        {7.0, -3, 1, "7.0"},
        {1234.4, 6, 0, "  1234"},
        {123456789012.0, 0, 1, "123456789012.0"},
        {1e20, 0, 0, "100000000000000000000"},
        {-3.25, 8, 2, "   -3.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), c.expected)
            << c.value << ":" << c.width << ":" << c.decimals;
    }
}

TEST(NumberFormatTest, FixedNotationRoundsTheExactBinaryValueWithHalvesAwayFromZero) {
    const FixedCase cases[] = {
        // Exact binary halves: printf would go to the even digit.
        {0.25, 0, 1, "0.3"},
        {-0.25, 0, 1, "-0.3"},
        {0.125, 0, 2, "0.13"},
        {0.375, 0, 2, "0.38"},
        {2.5, 0, 0, "3"},
        {-2.5, 0, 0, "-3"},
        {0.5, 0, 0, "1"},
        // Decimal halves whose binary value lies just below the half round down.
        {0.15, 0, 1, "0.1"},
        {0.35, 6, 1, "   0.3"},
        {2.675, 0, 2, "2.67"},
        {1.005, 0, 2, "1.00"},
        {-1.005, 0, 2, "-1.00"},
        // ... and those just above it round up.
        {1.35, 0, 1, "1.4"},
        {0.45, 0, 1, "0.5"},
        // Below and above the half.
        {0.24999, 0, 1, "0.2"},
        {0.25001, 0, 1, "0.3"},
        // Carries through every digit.
        {9.96, 6, 1, "  10.0"},
        {99.95, 0, 1, "100.0"},
        {999999.5, 0, 0, "1000000"},
        // Values smaller than the last decimal.
        {0.05, 0, 1, "0.1"},
        {0.0096, 0, 2, "0.01"},
        {0.004, 0, 1, "0.0"},
        {4e-7, 0, 6, "0.000000"},
        {5e-7, 0, 6, "0.000000"},  // 4.99999999999999977e-7
        {5.0000001e-7, 0, 6, "0.000001"},
        {1e-300, 6, 1, "   0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), c.expected)
            << c.value << ":" << c.width << ":" << c.decimals;
    }
}

TEST(NumberFormatTest, FixedNotationShowsTheSignOfANegativeValueButNotOfMinusZero) {
    EXPECT_EQ(formatFixed(-0.04, 0, 1), "-0.0");
    EXPECT_EQ(formatFixed(-0.0, 6, 1), "   0.0");
    EXPECT_EQ(formatFixed(-0.0, 0, 0), "0");
}

struct ExponentCase {
    double value;
    int width;
    std::string expected;
};

TEST(NumberFormatTest, ExponentNotationCarriesWidthMinusEightSignificantDigits) {
    const ExponentCase cases[] = {
        // Overall gain: 15 digits.
        {1.0, 23, " 1.00000000000000E+0000"},
        {-1.0, 23, "-1.00000000000000E+0000"},
        {2.0 / 3.0, 23, " 6.66666666666667E-0001"},
        {123456789.0123456, 23, " 1.23456789012346E+0008"},
        // Frequency-scale box: 2 digits, 10 characters.
        {100000.0, 7, " 1.0E+0005"},
        {-100000.0, 7, "-1.0E+0005"},
        // Response table: 4 digits.
        {100000.0, 12, " 1.000E+0005"},
        {1234.5678, 12, " 1.235E+0003"},
        {-0.0001234567, 12, "-1.235E-0004"},
        {0.000015, 12, " 1.500E-0005"},
        // Zero, both signs.
        {0.0, 12, " 0.000E+0000"},
        {-0.0, 12, " 0.000E+0000"},
        {0.0, 7, " 0.0E+0000"},
        // Three-digit exponents.
        {1e300, 12, " 1.000E+0300"},
        {-2.5e-300, 12, "-2.500E-0300"},
        // At least 2 digits: narrower fields still show 10 characters.
        {100000.0, 9, " 1.0E+0005"},
        {100000.0, 0, " 1.0E+0005"},
        {100000.0, -5, " 1.0E+0005"},
        {3.0, 11, " 3.00E+0000"},
        // At most 18 digits: wider fields are padded on the left.
        {1.0, 26, " 1.00000000000000000E+0000"},
        {1.0, 28, "   1.00000000000000000E+0000"},
        {-0.5, 27, " -5.00000000000000000E-0001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatExponent(c.value, c.width), c.expected) << c.value << ":" << c.width;
    }
}

TEST(NumberFormatTest, ExponentNotationRoundsHalfAwayFromZeroAndCarriesIntoTheExponent) {
    const ExponentCase cases[] = {
        {9.99, 7, " 1.0E+0001"},
        {-9.99, 7, "-1.0E+0001"},
        {9.99951, 12, " 1.000E+0001"},
        {0.0999999, 12, " 1.000E-0001"},
        {9.94, 7, " 9.9E+0000"},
        // Exact halves.
        {1.25, 7, " 1.3E+0000"},
        {-1.25, 7, "-1.3E+0000"},
        {99999.5, 12, " 1.000E+0005"},
        {1.0625, 12, " 1.063E+0000"},
        // Decimal halves: the binary value decides.
        {1.35, 7, " 1.4E+0000"},
        {1.2345, 12, " 1.234E+0000"},
        {9.9995, 12, " 9.999E+0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatExponent(c.value, c.width), c.expected) << c.value << ":" << c.width;
    }
}

// The digits rounded are those of the binary value itself, not of its shortest decimal form:
// 0.520546104364330464... reads as 0.5205461043643305 in the shortest form, whose rounding to
// fifteen digits would carry up into the last digit.
TEST(NumberFormatTest, RoundingTheShortestDecimalFormWouldRoundTwice) {
    const ExponentCase cases[] = {
        {0.520546104364330464, 23, " 5.20546104364330E-0001"},
        {-0.520546104364330464, 23, "-5.20546104364330E-0001"},
        // 0.1 is 0.1000000000000000055511...: eighteen digits show more than its shortest form.
        {0.1, 26, " 1.00000000000000006E-0001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatExponent(c.value, c.width), c.expected) << c.value << ":" << c.width;
    }
    // 5e-324 and the largest double expand to hundreds of digits; the first ones are kept.
    EXPECT_EQ(formatExponent(std::numeric_limits<double>::denorm_min(), 12), " 4.941E-0324");
    EXPECT_EQ(formatExponent(std::numeric_limits<double>::max(), 12), " 1.798E+0308");
    EXPECT_EQ(formatFixed(0.0, 0, 3), "0.000");
}

// The conversion must not depend on what earlier conversions left in memory: a short
// number after a long one (the raw cascade of a Chebyshev design showed 7.073644 as
// 70.736443 and 1 as a thousand-digit number).
TEST(NumberFormatTest, AShortNumberAfterALongOneIsUnaffected) {
    EXPECT_EQ(formatFixed(7.073644255072705, 10, 6), "  7.073644");
    EXPECT_EQ(formatFixed(1.0, 10, 6), "  1.000000");
    EXPECT_EQ(formatFixed(-11.407461230137047, 10, 6), "-11.407461");
    EXPECT_EQ(formatFixed(7.0, 10, 6), "  7.000000");
    EXPECT_EQ(formatExponent(0.123456789012345678, 23), " 1.23456789012346E-0001");
    EXPECT_EQ(formatExponent(2.0, 23), " 2.00000000000000E+0000");
}

TEST(NumberFormatTest, NonFiniteValuesReadAsSuchInBothNotations) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(formatFixed(std::nan(""), 6, 1), "   NAN");
    EXPECT_EQ(formatFixed(inf, 6, 1), "  +INF");
    EXPECT_EQ(formatFixed(-inf, 0, 1), "-INF");
    EXPECT_EQ(formatExponent(std::nan(""), 12), "         NAN");
    EXPECT_EQ(formatExponent(-inf, 7), "   -INF");
}

struct IntegerCase {
    std::int64_t value;
    int width;
    std::string expected;
};

TEST(NumberFormatTest, IntegersTakeTheCharactersTheyNeedUnlessAWidthIsGiven) {
    const IntegerCase cases[] = {
        {0, 0, "0"},
        {12, 0, "12"},
        {2048, 0, "2048"},
        {-32768, 0, "-32768"},
        {12, 4, "  12"},
        {-5, 3, " -5"},
        {123456, 3, "123456"},
        {7, -2, "7"},
        {std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatInteger(c.value, c.width), c.expected) << c.value << ":" << c.width;
    }
}

}  // namespace
}  // namespace zel
