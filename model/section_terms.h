#pragma once
// TEMPORARY until the named coefficients land: the cascade as sections and back.
#include <span>
#include <vector>

#include "model/design_state.h"

namespace zel {

inline std::vector<Section> sectionsOf(const CascadeDesign& design) {
    std::vector<Section> sections;
    for (int k = 1; k <= design.sectionCount; ++k) {
        const auto& c = design.sectionCoeffs[k].coef;
        sections.push_back({c[1][3], c[1][2], c[1][1], c[2][3], c[2][2], c[2][1]});
    }
    return sections;
}

}  // namespace zel
