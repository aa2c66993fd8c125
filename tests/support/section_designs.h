#pragma once
// A design made of given sections and normFactors, for tests of what steps a design: the one
// place that knows how the design stores its sections.
#include <cstddef>
#include <vector>

#include "model/design_state.h"
#include "model/section_terms.h"

namespace zel {

inline CascadeDesign designOfSections(const std::vector<Section>& sections,
                                      const std::vector<double>& normFactors) {
    CascadeDesign design{};
    design.sectionCount = static_cast<std::int16_t>(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const int k = sectionNumberOf(i);
        design.sectionCoeffs[k] = sections[i];
        design.normFactor[k] = normFactors[i];
    }
    return design;
}

}  // namespace zel
