/*
 * Computes band centres from the edges that the kind's rules point to.
 */
#include "model/band_centre.h"

#include <cmath>

#include "model/kind_rules.h"

namespace zel {

double designedCentreHz(const Specification& spec) {
    const CentreRule& centre = kindRules(spec.filterKind).centre;
    // A null edge pointer marks a kind without a band.
    if (!centre.low) {
        return 0;
    }
    const double lowHz = spec.*centre.low;
    return (spec.*centre.high - lowHz) / 2 + lowHz;
}

double readCascadeCentreHz(const Specification& spec) {
    const CentreRule& centre = kindRules(spec.filterKind).centre;
    if (!centre.geometricWhenRead) {
        return designedCentreHz(spec);
    }
    // Edges 1000 and 4000 give 2000, not the middle 2500.
    return std::sqrt(spec.*centre.low * spec.*centre.high);
}

}  // namespace zel
