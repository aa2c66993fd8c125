#pragma once
// The design steps, each dispatching on the filter kind or approximation, and the pass that
// runs them in order.
#include <optional>

#include "design/validation.h"
#include "model/design_state.h"

namespace zel {

// The middle of a band-stop filter's stop band: its test signal's frequency.
double stopBandMiddleHz(const DesignState& s);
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
void normaliseSections(CascadeDesign& design);

// One design pass over a specification that checkSpecification accepted and whose
// approximation is chosen: normalisation, order, prototype and the raw cascade, each result
// checked where it arises; the first refusal ends the pass. RootFinderFailure is thrown as
// computeSections throws it. The stage sequence (pipeline/stages.h) designs through this one
// pass.
std::optional<DesignRefusal> designRawCascade(DesignState& s);

}  // namespace zel
