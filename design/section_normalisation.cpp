#include <cmath>

#include "design/design_chain.h"
#include "model/section_terms.h"

namespace zel {
namespace {

using SectionScales = CheckedArray<double, 1, kMaxSections>;

// Terms z^-2, z^-1, z^0 in this order, so the constant term is divided last and every term
// by the same value.
void divideTerms(Section& section, std::span<const CoefficientPlace, 3> part, double divisor) {
    for (const CoefficientPlace& place : part) {
        section.*place.value = section.*place.value / divisor;
    }
}

void clearNormFactors(CascadeDesign& design) {
    for (int k = 1; k <= design.sectionCount; ++k) {
        design.normFactor[k] = 0;
    }
}

// A zero a0 leaves the denominator as it is and normFactor at 0. The sign of a0 survives.
void normaliseDenominators(CascadeDesign& design) {
    for (int k = 1; k <= design.sectionCount; ++k) {
        Section& section = design.sectionCoeffs[k];
        if (section.a0 != 0) {
            const double magnitude = std::fabs(section.a0);
            design.normFactor[k] = 1 / magnitude;
            divideTerms(section, denominatorPlaces(), magnitude);
        }
    }
}

// A zero b0 leaves the numerator as it is, carrying its own scale: the scale is then 1, so
// the section still equals its factor times its quotient and the gains are not wiped out.
// Returns the scale of every numerator.
SectionScales normaliseNumerators(CascadeDesign& design) {
    SectionScales scale{};
    for (int k = 1; k <= design.sectionCount; ++k) {
        Section& section = design.sectionCoeffs[k];
        scale[k] = 1;
        if (section.b0 != 0) {
            scale[k] = std::fabs(section.b0);
            divideTerms(section, numeratorPlaces(), scale[k]);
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
