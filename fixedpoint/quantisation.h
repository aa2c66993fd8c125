#pragma once
// Coefficient quantisation: sign, three integer digits and coeffBits - 4 fraction digits.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

// f[i] the fraction digit of weight 2^-i; only f[1..count] are written.
struct FractionDigits {
    FractionDigitArray f{};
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

// The digits and the value of every coefficient of sections 1..sectionCount of the normalised
// cascade; digits of other sections and fraction digits beyond coeffBits - 4 are 0, other
// sections keep their values. Truncate: the digits above, and the value Int(c) plus the
// signed sum of the weights of the fraction digits; Nearest: the digits of
// nearestWordMagnitude, the integer ones included (a carry reaches them), and the value the
// signed integer digits plus the weights of the fraction digits.
QuantisedCascade quantiseCascade(const CascadeDesign& normalised, std::int16_t coeffBits,
                                 CoefficientRounding rounding = CoefficientRounding::Truncate);

}  // namespace zel
