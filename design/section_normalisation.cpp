#include <cmath>

#include "design/design_chain.h"

namespace zel {
namespace {

constexpr int kConstantTerm = 3;

using SectionScales = CheckedArray<double, 1, kMaxSections>;

// Terms z^-2, z^-1, z^0 in this order, so the constant term is divided last and every term
// by the same value.
void divideTerms(CheckedArray<double, 1, 3>& terms, double divisor) {
    for (int term = 1; term <= 3; ++term) {
        terms[term] = terms[term] / divisor;
    }
}

void clearNormFactors(CascadeDesign& design) {
    for (int k = 1; k <= design.sectionCount; ++k) {
        design.normFactor[k] = 0;
    }
}

// A zero B0 leaves the denominator as it is and normFactor at 0. The sign of B0 survives.
void normaliseDenominators(CascadeDesign& design) {
    for (int k = 1; k <= design.sectionCount; ++k) {
        auto& terms = design.sectionCoeffs[k].coef[kDenominator];
        if (terms[kConstantTerm] != 0) {
            const double magnitude = std::fabs(terms[kConstantTerm]);
            design.normFactor[k] = 1 / magnitude;
            divideTerms(terms, magnitude);
        }
    }
}

// A zero A0 leaves the numerator as it is, carrying its own scale: the scale is then 1, so
// the section still equals its factor times its quotient and the gains are not wiped out.
// Returns the scale of every numerator.
SectionScales normaliseNumerators(CascadeDesign& design) {
    SectionScales scale{};
    for (int k = 1; k <= design.sectionCount; ++k) {
        auto& terms = design.sectionCoeffs[k].coef[kNumerator];
        scale[k] = 1;
        if (terms[kConstantTerm] != 0) {
            scale[k] = std::fabs(terms[kConstantTerm]);
            divideTerms(terms, scale[k]);
        }
    }
    return scale;
}

void collectGains(const SectionScales& scale, CascadeDesign& design) {
    design.overallGain = 1;
    for (int k = 1; k <= design.sectionCount; ++k) {
        design.overallGain = (design.normFactor[k] * design.overallGain) * scale[k];
        design.normFactor[k] = design.normFactor[k] * scale[k];
    }
}

}  // namespace

CascadeDesign normaliseSections(const CascadeDesign& raw) {
    CascadeDesign normalised = raw;
    clearNormFactors(normalised);
    normaliseDenominators(normalised);
    const SectionScales scale = normaliseNumerators(normalised);
    collectGains(scale, normalised);
    return normalised;
}

}  // namespace zel
