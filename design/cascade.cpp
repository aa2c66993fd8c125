#include "design/band_sections.h"
#include "design/design_chain.h"
#include "design/sections.h"

namespace zel {

void computeSections(DesignState& s) {
    switch (s.spec.filterKind) {
        case LowPass:
            fillLowPassSections(s);
            break;
        case HighPass:
            fillHighPassSections(s);
            break;
        case BandPass:
            fillBandPassSections(s);
            break;
        case BandStop:
            fillBandStopSections(s);
            break;
    }
}

}  // namespace zel
