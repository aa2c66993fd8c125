#pragma once
// The design steps the driver runs, each dispatching on the filter kind or approximation.
#include "app/design_state.h"

namespace zel {

// Normalisation of the specification of the kind; for band kinds also bandCentreHz.
void normaliseSpecification(DesignState& s);
// The order estimate of the chosen approximation, into s.order.
void estimateOrder(DesignState& s);
// Prototype poles (and Zolotarev zeros) of that order, grouped into prototype sections.
void buildPrototype(DesignState& s);
// The cascade of second-order sections of the kind; band kinds use the root finder, which
// throws RootFinderFailure when a quartic cannot be factored.
void computeSections(DesignState& s);
// Every section scaled to |A0| = |B0| = 1, with normFactor and overallGain.
void normaliseSections(DesignState& s);

}  // namespace zel
