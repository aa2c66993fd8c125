/*
 * Applies the stability triangle to each section's denominator and, given the flags from before
 * and after quantisation, tells which stage a section's instability comes from.
 */
#include "fixedpoint/stability.h"

#include <cmath>

#include "model/section_terms.h"

namespace zel {

bool poleOnOrOutsideUnitCircle(const Section& section) {
    // With a1 = -1.9, a2 = 0.95 passes (1.9 < 1.95), while a2 rounded to 0.875 fails (1.9 >
    // 1.875).
    const bool insideTriangle = std::fabs(section.a2) < 1 && std::fabs(section.a1) < 1 + section.a2;
    return !insideTriangle;
}

SectionInstability unstableSections(std::span<const Section> quantised) {
    SectionInstability unstable{};
    for (std::size_t i = 0; i < quantised.size(); ++i) {
        unstable[sectionNumberOf(i)] = poleOnOrOutsideUnitCircle(quantised[i]);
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
