#include "fixedpoint/stability.h"

#include <cmath>

namespace zel {

bool poleOnOrOutsideUnitCircle(const Biquad& section) {
    const double b2 = section.coef[kDenominator][1];
    const double b1 = section.coef[kDenominator][2];
    const bool insideTriangle = std::fabs(b2) < 1 && std::fabs(b1) < 1 + b2;
    return !insideTriangle;
}

SectionInstability unstableSections(const SectionArray& quantised, std::int16_t sectionCount) {
    SectionInstability unstable{};
    for (int k = 1; k <= sectionCount; ++k) {
        unstable[k] = poleOnOrOutsideUnitCircle(quantised[k]);
    }
    return unstable;
}

Instability instabilityOf(const SectionInstability& before, const SectionInstability& after,
                          int section) {
    if (before[section]) {
        return Instability::BeforeQuantisation;
    }
    return after[section] ? Instability::AfterQuantisation : Instability::None;
}

}  // namespace zel
