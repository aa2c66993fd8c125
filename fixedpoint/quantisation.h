#pragma once
// Coefficient quantisation: sign, three integer digits and coeffBits - 4 fraction digits.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

inline constexpr int kMaxFractionDigits = 12;

// d[1] the sign (1 negative), d[2], d[3], d[4] the integer digits of weight 1, 2, 4.
using IntegerDigits = CheckedArray<std::int16_t, 1, 4>;
// f[i] the fraction digit of weight 2^-i; only f[1..count] are written.
struct FractionDigits {
    CheckedArray<std::int16_t, 1, kMaxFractionDigits> f{};
    int count = 0;
};

// An integer part of 8 or more has no three-digit form: it keeps its three lowest binary
// digits (the quantised value does not depend on them).
IntegerDigits integerDigits(double c);
// The magnitude of the fraction cut to coeffBits - 4 binary digits (none from 4 bits down).
// A doubled remainder of exactly 1 counts as not above 1, so an exact multiple of the last
// digit's weight comes out one unit of that weight lower.
FractionDigits fractionDigits(double c, std::int16_t coeffBits);
// 2^-i as exp(-i ln 2) when the digit is set, else 0.
double digitWeight(std::int16_t digit, std::int16_t i);

// The magnitude |c| rounded to the nearest multiple of 2^-(coeffBits - 4), halves away from
// zero, in units of that weight; at most the largest word, 8 - 2^-(coeffBits - 4), so that a
// coefficient rounded up to 8 (or one of 8 and more) still fits its three integer digits.
std::int64_t nearestWordMagnitude(double c, std::int16_t coeffBits);

// The digits of every coefficient of sections 1..sectionCount; those of other sections and
// fraction digits beyond coeffBits - 4 are 0. Truncate: the digits above; Nearest: the digits
// of nearestWordMagnitude, the integer ones included (a carry reaches them).
QuantisedDigits quantiseDigits(const CascadeDesign& design, std::int16_t coeffBits,
                               CoefficientRounding rounding = CoefficientRounding::Truncate);
// Replaces every coefficient of sections 1..sectionCount by its quantised value. Truncate:
// Int(c) plus the signed sum of the weights of its fraction digits (those quantiseDigits gives
// it); Nearest: the signed integer digits of the rounded word plus the weights of its fraction
// digits.
void applyQuantisation(std::int16_t coeffBits, CascadeDesign& design,
                       CoefficientRounding rounding = CoefficientRounding::Truncate);

}  // namespace zel
