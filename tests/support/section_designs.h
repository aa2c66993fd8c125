#pragma once
// A design made of given sections and normFactors, for tests of what steps a design: the one
// place that knows how the design stores its sections.
#include <cstddef>
#include <vector>

#include "model/design_state.h"

namespace zel {

inline CascadeDesign designOfSections(const std::vector<Section>& sections,
                                      const std::vector<double>& normFactors) {
    CascadeDesign design{};
    design.sectionCount = static_cast<std::int16_t>(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const Section& s = sections[i];
        auto& c = design.sectionCoeffs[k].coef;
        c[1][1] = s.b2;
        c[1][2] = s.b1;
        c[1][3] = s.b0;
        c[2][1] = s.a2;
        c[2][2] = s.a1;
        c[2][3] = s.a0;
        design.normFactor[k] = normFactors[i];
    }
    return design;
}

}  // namespace zel
