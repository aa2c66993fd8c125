#pragma once
// The design steps, each dispatching on the filter kind or approximation, and the pass that
// runs them in order.
#include <cstdint>
#include <optional>
#include <variant>

#include "design/validation.h"
#include "model/design_state.h"

namespace zel {

// Normalisation of the specification of the kind: bilinearConstant and prototypeStopEdge, for
// band kinds also bandCentreFactor and bandCentreHz; the other fields are left as they are.
void normaliseSpecification(const Specification& spec, CascadeDesign& design);
// The order estimate of the chosen approximation for the normalised stop edge; 0, which the
// order check refuses, while no approximation is chosen.
std::int16_t estimateOrder(const Specification& spec, double prototypeStopEdge);
// Prototype poles (and Zolotarev zeros) of that order, grouped into prototype sections.
void buildPrototype(const Specification& spec, std::int16_t order, double prototypeStopEdge,
                    CascadeDesign& design);
// The cascade of second-order sections of the kind from the prototype sections; band kinds
// use the root finder, which throws RootFinderFailure when a quartic cannot be factored.
void computeSections(const Specification& spec, CascadeDesign& design);
// The raw cascade with every section scaled to |A0| = |B0| = 1, with normFactor and
// overallGain.
CascadeDesign normaliseSections(const CascadeDesign& raw);

// One design pass over a specification that checkSpecification accepted and whose
// approximation is chosen: normalisation, order, prototype and the raw cascade, each result
// checked where it arises; the raw cascade, or the first refusal, which ends the pass.
// RootFinderFailure is thrown as computeSections throws it. The stage sequence
// (pipeline/stages.h) designs through this one pass.
using RawOrRefusal = std::variant<CascadeDesign, DesignRefusal>;
RawOrRefusal designRawCascade(const Specification& spec);

// The normalised cascade of a raw one that designRawCascade accepted, or the refusal of a
// scaling that comes out not finite.
using NormalisedOrRefusal = std::variant<CascadeDesign, DesignRefusal>;
NormalisedOrRefusal normaliseCascade(const Specification& spec, const CascadeDesign& raw);

}  // namespace zel
