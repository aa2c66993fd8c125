#include "design/band_sections.h"

#include "design/root_finder.h"
#include "design/sections.h"
#include "platform/arith.h"

namespace zel {
namespace {

// Pair m gives sections k = 2m - 1 and k + 1; the real-pole section comes after all pairs.
int firstSectionOfPair(int m) {
    return 2 * m - 1;
}

Section& realPoleSection(CascadeDesign& design) {
    return design.sectionCoeffs[2 * design.complexPairCount + 1];
}

// The root finder orders its factors; the first goes to section k, the second to k + 1.
void splitDenominator(Quartic& polyCoeff, int k, CascadeDesign& design) {
    factorQuartic(polyCoeff);
    setDenominator(design.sectionCoeffs[k], 1, polyCoeff[2], polyCoeff[1]);
    setDenominator(design.sectionCoeffs[k + 1], 1, polyCoeff[4], polyCoeff[3]);
}

// Numerator factors are matched to the denominator factors by position only.
void splitNumerator(Quartic& polyCoeff, int k, CascadeDesign& design) {
    factorQuartic(polyCoeff);
    setNumerator(design.sectionCoeffs[k], 1, polyCoeff[2], polyCoeff[1]);
    setNumerator(design.sectionCoeffs[k + 1], 1, polyCoeff[4], polyCoeff[3]);
}

// Butterworth and Chebyshev: the squared fixed numerator of the substitution, one factor per
// section.
void setFixedNumerators(int k, double b2, double b1, double b0, CascadeDesign& design) {
    setNumerator(design.sectionCoeffs[k], b2, b1, b0);
    setNumerator(design.sectionCoeffs[k + 1], b2, b1, b0);
}

void countBandSections(CascadeDesign& design) {
    design.sectionCount = toInt16(2 * design.complexPairCount + design.realPoleCount);
}

// The numerator (z^-2 term first) of the Butterworth and Chebyshev sections and of the real
// pole's section.
struct FixedNumerator {
    double b2, b1, b0;
};

// What tells the band-pass substitution from the band-stop one; the steps are the same.
struct BandImage {
    void (*denominatorQuartic)(Quartic&, double C, double alpha, double b1, double b0);
    void (*numeratorQuartic)(Quartic&, double C, double alpha, double Wz);
    FixedNumerator (*fixedNumerator)(double alpha);
    void (*setRealPoleDenominator)(Section& section, double C, double alpha, double p0);
};

}  // namespace

void bandPassDenominatorQuartic(Quartic& q, double C, double alpha, double b1, double b0) {
    q[5] = pairSumMinus(C, b1, b0);
    q[4] = ((alpha * 2) * C) * b1 - ((alpha * 4) * C) * C;
    q[3] = ((C * 2) * C) * ((alpha * 2) * alpha + 1) - b0 * 2;
    q[2] = ((alpha * (-2)) * C) * (b1 + C * 2);
    q[1] = pairSumPlus(C, b1, b0);
}

void bandStopDenominatorQuartic(Quartic& q, double C, double alpha, double b1, double b0) {
    q[5] = pairSumMinus(C, b1, b0);
    q[4] = (alpha * 2) * (b1 * C - b0 * 2);
    q[3] = (((alpha * 2) * alpha + 1) * 2) * b0 - (C * 2) * C;
    q[2] = (alpha * (-2)) * (b1 * C + b0 * 2);
    q[1] = pairSumPlus(C, b1, b0);
}

void bandPassNumeratorQuartic(Quartic& q, double C, double alpha, double Wz) {
    q[5] = zeroSum(C, Wz);
    q[4] = (alpha * (-4)) * (C * C);
    q[3] = ((C * C) * 2) * ((alpha * alpha) * 2 + 1) - (Wz * Wz) * 2;
    q[2] = (alpha * (-4)) * (C * C);
    q[1] = zeroSum(C, Wz);
}

void bandStopNumeratorQuartic(Quartic& q, double C, double alpha, double Wz) {
    q[5] = zeroSum(C, Wz);
    q[4] = (alpha * (-4)) * (Wz * Wz);
    q[3] = (C * C) * (-2) + (((alpha * alpha) * 2 + 1) * 2) * (Wz * Wz);
    q[2] = (alpha * (-4)) * (Wz * Wz);
    q[1] = zeroSum(C, Wz);
}

namespace {

FixedNumerator bandPassNumerator(double) {
    return {-1, 0, 1};
}

FixedNumerator bandStopNumerator(double alpha) {
    return {1, alpha * (-2), 1};
}

void setBandPassRealPole(Section& section, double C, double alpha, double p0) {
    setDenominator(section, realPolePlus(C, p0), (C * (-2)) * alpha, realPoleMinus(C, p0));
}

void setBandStopRealPole(Section& section, double C, double alpha, double p0) {
    setDenominator(section, realPolePlus(C, p0) * (-1), (alpha * 2) * p0, realPoleMinus(C, p0));
}

constexpr BandImage kBandPassImage{bandPassDenominatorQuartic, bandPassNumeratorQuartic,
                                   bandPassNumerator, setBandPassRealPole};
constexpr BandImage kBandStopImage{bandStopDenominatorQuartic, bandStopNumeratorQuartic,
                                   bandStopNumerator, setBandStopRealPole};

// Each pair's quartic is factored into two sections; Zolotarev numerators are quartics too.
void fillBandSections(const BandImage& image, std::uint8_t approximationKind,
                      CascadeDesign& design) {
    const double C = design.bilinearConstant;
    const double alpha = design.bandCentreFactor;
    // The root finder's work area: every quartic is written whole before it is split.
    Quartic polyCoeff{};
    for (int m = 1; m <= design.complexPairCount; ++m) {
        const int k = firstSectionOfPair(m);
        image.denominatorQuartic(polyCoeff, C, alpha, design.poleRe[m], design.poleIm[m]);
        splitDenominator(polyCoeff, k, design);
        if (approximationKind == Zolotarev) {
            image.numeratorQuartic(polyCoeff, C, alpha, design.zeroFreq[m]);
            splitNumerator(polyCoeff, k, design);
        } else {
            const FixedNumerator n = image.fixedNumerator(alpha);
            setFixedNumerators(k, n.b2, n.b1, n.b0, design);
        }
    }
    if (design.realPoleCount == 1) {
        Section& section = realPoleSection(design);
        image.setRealPoleDenominator(section, C, alpha, design.realPole[1]);
        const FixedNumerator n = image.fixedNumerator(alpha);
        setNumerator(section, n.b2, n.b1, n.b0);
    }
    countBandSections(design);
}

}  // namespace

void fillBandPassSections(std::uint8_t approximationKind, CascadeDesign& design) {
    fillBandSections(kBandPassImage, approximationKind, design);
}

void fillBandStopSections(std::uint8_t approximationKind, CascadeDesign& design) {
    fillBandSections(kBandStopImage, approximationKind, design);
}

}  // namespace zel
