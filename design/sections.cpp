#include "design/sections.h"

#include <cstdint>

#include "platform/arith.h"

namespace zel {
namespace {

// Butterworth and Chebyshev pairs get (1, middle, 1), the image of the constant numerator;
// Zolotarev pairs the image of s^2 + Wz^2. middle is 2 for low-pass and -2 for high-pass.
void setPairNumerator(std::uint8_t approximationKind, double C, double Wz, double middle,
                      Section& section) {
    if (approximationKind == Zolotarev) {
        setNumerator(section, zeroSum(C, Wz), (Wz * Wz - C * C) * middle, zeroSum(C, Wz));
    } else {
        setNumerator(section, 1, middle, 1);
    }
}

// The first-order section of an odd order follows the pairs.
Section& firstOrderSection(CascadeDesign& design) {
    return design.sectionCoeffs[design.complexPairCount + 1];
}

void countSections(CascadeDesign& design) {
    design.sectionCount = toInt16(design.realPoleCount + design.complexPairCount);
}

}  // namespace

double pairSumMinus(double C, double b1, double b0) {
    return (C * C - b1 * C) + b0;
}

double pairSumPlus(double C, double b1, double b0) {
    return (b1 * C + C * C) + b0;
}

double pairMiddleLowPass(double C, double b0) {
    return b0 * 2 - (C * 2) * C;
}

double pairMiddleHighPass(double C, double b0) {
    return (C * 2) * C - b0 * 2;
}

double realPoleMinus(double C, double p0) {
    return C - p0;
}

double realPolePlus(double C, double p0) {
    return C + p0;
}

double zeroSum(double C, double Wz) {
    return C * C + Wz * Wz;
}

void setNumerator(Section& section, double b2, double b1, double b0) {
    section.b2 = b2;
    section.b1 = b1;
    section.b0 = b0;
}

void setDenominator(Section& section, double a2, double a1, double a0) {
    section.a2 = a2;
    section.a1 = a1;
    section.a0 = a0;
}

namespace {

// The low-pass and the high-pass substitution differ in the middle term of a pair's
// denominator and in signs: the middle terms of the numerators and of the real pole's
// denominator.
struct Substitution {
    double (*pairMiddle)(double C, double b0);
    double sign;  // 1 for low-pass, -1 for high-pass
};

constexpr Substitution kLowPass{pairMiddleLowPass, 1};
constexpr Substitution kHighPass{pairMiddleHighPass, -1};

void fillSections(const Substitution& substitution, std::uint8_t approximationKind,
                  CascadeDesign& design) {
    const double C = design.bilinearConstant;
    const double sign = substitution.sign;
    for (int m = 1; m <= design.complexPairCount; ++m) {
        // The prototype pair s^2 + b1 s + b0.
        const double b1 = design.poleRe[m];
        const double b0 = design.poleIm[m];
        Section& section = design.sectionCoeffs[m];
        setDenominator(section, pairSumMinus(C, b1, b0), substitution.pairMiddle(C, b0),
                       pairSumPlus(C, b1, b0));
        setPairNumerator(approximationKind, C, design.zeroFreq[m], 2 * sign, section);
    }
    if (design.realPoleCount == 1) {
        const double p0 = design.realPole[1];
        Section& section = firstOrderSection(design);
        setDenominator(section, 0, realPolePlus(C, p0) * (-sign), realPoleMinus(C, p0));
        setNumerator(section, 0, sign, 1);
    }
    countSections(design);
}

}  // namespace

void fillLowPassSections(std::uint8_t approximationKind, CascadeDesign& design) {
    fillSections(kLowPass, approximationKind, design);
}

void fillHighPassSections(std::uint8_t approximationKind, CascadeDesign& design) {
    fillSections(kHighPass, approximationKind, design);
}

}  // namespace zel
