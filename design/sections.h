#pragma once
// The cascade of second-order sections of the low-pass and high-pass kinds, and the small
// coefficient functions of the bilinear substitution that the band kinds share. Every function
// evaluates its terms in the written order, so the coefficients agree to the last digit with
// the values engineers have always got from this design.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

// b1 and b0 below are the prototype pair's s^2 + b1 s + b0 (poleRe, poleIm), in the analog
// prototype's own notation: not the coefficients of a section.

// Denominator term of z^-2 of a pair s^2 + b1 s + b0: (C*C - b1*C) + b0.
double pairSumMinus(double C, double b1, double b0);
// Denominator constant term of a pair: (b1*C + C*C) + b0.
double pairSumPlus(double C, double b1, double b0);
// Low-pass denominator term of z^-1 of a pair: b0*2 - (C*2)*C.
double pairMiddleLowPass(double C, double b0);
// High-pass denominator term of z^-1 of a pair: (C*2)*C - b0*2.
double pairMiddleHighPass(double C, double b0);
// Constant term of the image of s - p0: C - p0.
double realPoleMinus(double C, double p0);
// The other term of the image of s - p0: C + p0.
double realPolePlus(double C, double p0);
// Outer terms of the image of a Zolotarev numerator s^2 + Wz^2: C*C + Wz*Wz.
double zeroSum(double C, double Wz);

// The numerator and the denominator of a section, the z^-2 term first as the formulas are
// written.
void setNumerator(Section& section, double b2, double b1, double b0);
void setDenominator(Section& section, double a2, double a1, double a0);

// One section per prototype pair, then the first-order section of an odd order: writes
// sectionCoeffs[1..sectionCount] and sectionCount from bilinearConstant and the prototype
// list; Zolotarev pairs also have the zeros in zeroFreq.
void fillLowPassSections(std::uint8_t approximationKind, CascadeDesign& design);
void fillHighPassSections(std::uint8_t approximationKind, CascadeDesign& design);

}  // namespace zel
