#include "design/band_sections.h"
#include "design/design_chain.h"
#include "design/sections.h"

namespace zel {

void computeSections(DesignState& s) {
    switch (s.spec.filterKind) {
        case LowPass:
            fillLowPassSections(s.spec.approximationKind, s.design);
            break;
        case HighPass:
            fillHighPassSections(s.spec.approximationKind, s.design);
            break;
        case BandPass:
            fillBandPassSections(s.spec.approximationKind, s.design);
            break;
        case BandStop:
            fillBandStopSections(s.spec.approximationKind, s.design);
            break;
    }
}

}  // namespace zel
