/*
 * Picks the section filler by filter kind and passes it the approximation. Normalisation and the
 * prototype must already be in the design, since the filler builds the sections from them; a value
 * outside the four kinds writes nothing.
 */
#include "design/band_sections.h"
#include "design/design_chain.h"
#include "design/sections.h"

namespace zel {

void computeSections(const Specification& spec, CascadeDesign& design) {
    switch (spec.filterKind) {
        case FilterKind::LowPass:
            fillLowPassSections(spec.approximationKind, design);
            break;
        case FilterKind::HighPass:
            fillHighPassSections(spec.approximationKind, design);
            break;
        case FilterKind::BandPass:
            fillBandPassSections(spec.approximationKind, design);
            break;
        case FilterKind::BandStop:
            fillBandStopSections(spec.approximationKind, design);
            break;
    }
}

}  // namespace zel
