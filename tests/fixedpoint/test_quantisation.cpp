#include "fixedpoint/quantisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "tests/support/case_names.h"

namespace zel {
namespace {

// The weight of fraction digit i as the program forms powers of two: exp(-i ln 2), which for
// several i is not the exact binary fraction.
double weight(int i) {
    return std::exp(-i * std::log(2.0));
}

struct QuantCase {
    const char* name;
    double c;
    std::int16_t coeffBits;
    std::vector<std::int16_t> integer;   // sign, then weights 4, 2, 1 (as the table prints them)
    std::vector<std::int16_t> fraction;  // weights 2^-1, 2^-2, ...
    double quantised;
    CoefficientRounding rounding = CoefficientRounding::Truncate;
};

class Quantisation : public ::testing::TestWithParam<QuantCase> {};

CascadeDesign oneCoefficient(double c) {
    CascadeDesign design{};
    design.sectionCount = 1;
    design.sectionCoeffs[1].b1 = c;  // A1 on the screens
    return design;
}

TEST_P(Quantisation, DigitsAndValueOfTheCoefficient) {
    const QuantCase& q = GetParam();
    const CascadeDesign normalised = oneCoefficient(q.c);
    const QuantisedCascade quantised = quantiseCascade(normalised, q.coeffBits, q.rounding);
    const auto& d = quantised.digits.quantIntDigits[1][1][2];
    EXPECT_EQ((std::vector<std::int16_t>{d[4], d[3], d[2], d[1]}), q.integer);
    std::vector<std::int16_t> fraction;
    for (int i = 1; i <= q.coeffBits - 4; ++i) {
        fraction.push_back(quantised.digits.quantFracDigits[1][1][2][i]);
    }
    EXPECT_EQ(fraction, q.fraction);
    EXPECT_EQ(quantised.cascade.sectionCoeffs[1].b1, q.quantised);
    EXPECT_EQ(normalised.sectionCoeffs[1].b1, q.c) << "the normalised value stays";
}

INSTANTIATE_TEST_SUITE_P(
    Coefficients, Quantisation,
    ::testing::Values(
        QuantCase{"One", 1, 8, {0, 0, 0, 1}, {0, 0, 0, 0}, 1},
        QuantCase{"MinusTwo", -2, 8, {1, 0, 1, 0}, {0, 0, 0, 0}, -2},
        // A doubled remainder of exactly 1 is not above 1: 0.5 comes out as 3/8.
        QuantCase{"HalfIsOneUnitLow", 0.5, 7, {0, 0, 0, 0}, {0, 1, 1}, weight(2) + weight(3)},
        QuantCase{"PointSeven", 0.7, 7, {0, 0, 0, 0}, {1, 0, 1}, weight(1) + weight(3)},
        QuantCase{"NegativeFractionKeepsItsSign", -0.3, 8, {1, 0, 0, 0}, {0, 1, 0, 0}, -0.25},
        QuantCase{"FourBitsKeepOnlyTheIntegerPart", -1.9, 4, {1, 0, 0, 1}, {}, -1},
        QuantCase{"FiveIsOneZeroOne", 5.75, 6, {0, 1, 0, 1}, {1, 0}, 5.5},
        QuantCase{"SevenIsAllOnes", -7.25, 5, {1, 1, 1, 1}, {0}, -7},
        // 1/3 = 0.010101... in binary: all twelve digits of a 16-bit word.
        QuantCase{"SixteenBitsUseTwelveDigits",
                  1.0 / 3,
                  16,
                  {0, 0, 0, 0},
                  {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
                  ((((weight(2) + weight(4)) + weight(6)) + weight(8)) + weight(10)) + weight(12)},
        // No three-digit form: the lowest three binary digits, the value from the coefficient.
        QuantCase{"NineKeepsItsLowDigits", 9.5, 6, {0, 0, 0, 1}, {0, 1}, 9.25}),
    CaseName{});

constexpr auto kNearest = CoefficientRounding::Nearest;

// Rounded to the nearest word, halves away from zero, the carry reaching the integer digits,
// and never beyond the largest word.
INSTANTIATE_TEST_SUITE_P(
    Nearest, Quantisation,
    ::testing::Values(
        // scipy's b2 of 1 - 2^-53: truncation makes it 4095/4096, a zero moved off the circle.
        QuantCase{"JustBelowOneCarriesToOne",
                  0.99999999999999989,
                  16,
                  {0, 0, 0, 1},
                  {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                  1,
                  kNearest},
        QuantCase{"HalfIsExact", 0.5, 7, {0, 0, 0, 0}, {1, 0, 0}, weight(1), kNearest},
        QuantCase{"TieGoesAwayFromZero",
                  0.5625,
                  7,
                  {0, 0, 0, 0},
                  {1, 0, 1},
                  weight(1) + weight(3),
                  kNearest},
        QuantCase{"NegativeTieGoesAwayFromZero",
                  -0.5625,
                  7,
                  {1, 0, 0, 0},
                  {1, 0, 1},
                  -(weight(1) + weight(3)),
                  kNearest},
        QuantCase{"AboveTheHalfRoundsUp",
                  0.7,
                  7,
                  {0, 0, 0, 0},
                  {1, 1, 0},
                  weight(1) + weight(2),
                  kNearest},
        QuantCase{"BelowTheHalfRoundsDown",
                  -0.3,
                  8,
                  {1, 0, 0, 0},
                  {0, 1, 0, 1},
                  -(weight(2) + weight(4)),
                  kNearest},
        QuantCase{"FourBitsRoundTheIntegerPart", -1.6, 4, {1, 0, 1, 0}, {}, -2, kNearest},
        QuantCase{"RoundingUpToEightSaturates",
                  7.99,
                  7,
                  {0, 1, 1, 1},
                  {1, 1, 1},
                  7 + ((weight(1) + weight(2)) + weight(3)),
                  kNearest},
        QuantCase{"BeyondEightSaturates",
                  -9.5,
                  6,
                  {1, 1, 1, 1},
                  {1, 1},
                  -(7 + (weight(1) + weight(2))),
                  kNearest}),
    CaseName{});

TEST(Quantisation, PowersOfTwoAreFormedThroughTheLogarithm) {
    // Digit weights are exp(-i ln 2): 0.13 with three fraction digits keeps only 2^-3, which
    // comes out one unit in the last place above 1/8.
    const double c = quantiseCascade(oneCoefficient(0.13), 7).cascade.sectionCoeffs[1].b1;
    EXPECT_NE(c, 0.125);
    EXPECT_EQ(c, 0.125 + 0x1p-55);
}

TEST(Quantisation, IntegerDigitsOfEveryThreeBitValue) {
    for (int n = 0; n <= 7; ++n) {
        const IntegerDigits d = integerDigits(n + 0.25);
        EXPECT_EQ(d[4], 0) << n;
        EXPECT_EQ(d[1] + 2 * d[2] + 4 * d[3], n) << n;
    }
    EXPECT_EQ(integerDigits(-0.0)[4], 0);
    // The layout of the digit table: weights 1, 2, 4, then the sign.
    const IntegerDigits minusSix = integerDigits(-6.5);
    EXPECT_EQ((std::vector<std::int16_t>{minusSix[1], minusSix[2], minusSix[3], minusSix[4]}),
              (std::vector<std::int16_t>{0, 1, 1, 1}));
}

TEST(Quantisation, DigitWeight) {
    EXPECT_EQ(digitWeight(0, 3), 0);
    EXPECT_EQ(digitWeight(1, 1), 0.5);
    EXPECT_EQ(digitWeight(1, 3), weight(3));
    EXPECT_NEAR(digitWeight(1, 12), 1.0 / 4096, 1e-18);
}

TEST(Quantisation, EveryCoefficientOfEverySectionAndOnlyTheDigitsOfTheWordLength) {
    CascadeDesign design{};
    design.sectionCount = 2;
    // Term j of the screens (z^-2, z^-1, z^0) holds j + 0.75, negative in section 2.
    for (int k = 1; k <= 2; ++k) {
        const double sign = k == 2 ? -1 : 1;
        design.sectionCoeffs[k] = {.b0 = sign * 3.75,
                                   .b1 = sign * 2.75,
                                   .b2 = sign * 1.75,
                                   .a0 = sign * 3.75,
                                   .a1 = sign * 2.75,
                                   .a2 = sign * 1.75};
    }
    // 3.75 = 11.11: digits of a third section and beyond coeffBits - 4 stay 0.
    design.sectionCoeffs[3].b2 = 3.75;
    const QuantisedCascade quantised = quantiseCascade(design, 6);
    const QuantisedDigits& digits = quantised.digits;
    EXPECT_EQ(digits.quantFracDigits[2][2][3][3], 0);
    EXPECT_EQ(digits.quantIntDigits[3][1][1][1], 0);
    EXPECT_EQ(digits.quantIntDigits[2][2][3][4], 1);  // sign of -3.75
    EXPECT_EQ(digits.quantIntDigits[2][2][3][1], 1);
    EXPECT_EQ(digits.quantIntDigits[2][2][3][2], 1);
    // 0.75 with two digits: 1, then a doubled remainder of exactly 1 gives 0.
    const SectionArray& values = quantised.cascade.sectionCoeffs;
    EXPECT_EQ(values[1].b2, 1.5);
    EXPECT_EQ(values[2].a0, -3.5);
    EXPECT_EQ(values[1].b2, values[1].a2);
    EXPECT_EQ(values[3].b2, 3.75);
}

}  // namespace
}  // namespace zel
