/*
 * Carries a specification through normalisation, order estimate, prototype and sections, with one
 * CascadeDesign collecting the results. Normalisation comes first because its stop edge feeds the
 * order estimate and the Zolotarev prototype, and its constants feed the section step. The
 * prototype's factor list is in turn the input of the sections, so the steps cannot change places.
 * A refusal from a check is returned in place of the design and skips the remaining steps. Scaling
 * is a separate call that leaves the raw cascade unchanged.
 */
#include "design/design_chain.h"

#include "design/grouping.h"
#include "design/normalisation.h"
#include "design/order.h"
#include "design/prototype.h"
#include "model/band_centre.h"

namespace zel {

namespace {

void takeEdgeNormalisation(const EdgeNormalisation& n, CascadeDesign& design) {
    design.bilinearConstant = n.bilinearConstant;
    design.prototypeStopEdge = n.prototypeStopEdge;
}

void takeBandNormalisation(const BandNormalisation& n, double bandCentreHz, CascadeDesign& design) {
    design.bandCentreFactor = n.bandCentreFactor;
    design.bilinearConstant = n.bilinearConstant;
    design.prototypeStopEdge = n.prototypeStopEdge;
    design.bandCentreHz = bandCentreHz;
}

}  // namespace

void normaliseSpecification(const Specification& spec, CascadeDesign& design) {
    switch (spec.filterKind) {
        case FilterKind::LowPass:
            // For 8000 Hz sampling, pass edge 1000 and stop edge 2000, the constant is cot(P/8),
            // about 2.41, and the stop edge maps to 2.41 * tan(P/4), again about 2.41.
            takeEdgeNormalisation(
                normaliseLowPass(spec.sampleRateHz, spec.passEdgeHighHz, spec.stopEdgeHighHz),
                design);
            break;
        case FilterKind::HighPass:
            // The stop edge goes in before the pass edge, the reverse of low-pass. All three
            // arguments are doubles, so a swap would compile and put the prototype's stop edge
            // below 1.
            takeEdgeNormalisation(
                normaliseHighPass(spec.sampleRateHz, spec.stopEdgeLowHz, spec.passEdgeLowHz),
                design);
            break;
        case FilterKind::BandPass:
            // Pass edges go in high before low, stop edges low before high; swapped pass edges
            // would turn the bilinear constant negative.
            takeBandNormalisation(
                normaliseBandPass(spec.sampleRateHz, spec.passEdgeHighHz, spec.passEdgeLowHz,
                                  spec.stopEdgeLowHz, spec.stopEdgeHighHz),
                designedCentreHz(spec), design);
            break;
        case FilterKind::BandStop:
            takeBandNormalisation(
                normaliseBandStop(spec.sampleRateHz, spec.passEdgeHighHz, spec.passEdgeLowHz,
                                  spec.stopEdgeLowHz, spec.stopEdgeHighHz),
                designedCentreHz(spec), design);
            break;
    }
}

std::int16_t estimateOrder(const Specification& spec, double prototypeStopEdge) {
    switch (spec.approximationKind) {
        case Butterworth:
            return estimateButterworthOrder(spec.stopAttenuationDb, spec.passRippleDb,
                                            prototypeStopEdge);
        case Chebyshev:
            return estimateChebyshevOrder(spec.stopAttenuationDb, spec.passRippleDb,
                                          prototypeStopEdge);
        case Zolotarev:
            return estimateZolotarevOrder(spec.stopAttenuationDb, spec.passRippleDb,
                                          prototypeStopEdge);
    }
    return 0;  // no approximation chosen: refused as too small rather than left from before
}

void buildPrototype(const Specification& spec, std::int16_t order, double prototypeStopEdge,
                    CascadeDesign& design) {
    switch (spec.approximationKind) {
        case Butterworth:
            butterworthPoles(order, spec.passRippleDb, design);
            // Grouping needs the raw poles 1..order and overwrites them with factors: order 5
            // leaves two pairs and one real pole.
            groupPolePairs(order, design);
            break;
        case Chebyshev:
            chebyshevPoles(order, spec.passRippleDb, design);
            groupPolePairs(order, design);
            break;
        case Zolotarev:
            // No grouping here: the pairs are already (b1, b0), and a second pass would take b0
            // for an imaginary part.
            zolotarevPrototype(order, prototypeStopEdge, spec.passRippleDb, design);
            break;
    }
}

RawOrRefusal designRawCascade(const Specification& spec) {
    CascadeDesign design;
    normaliseSpecification(spec, design);
    design.order = estimateOrder(spec, design.prototypeStopEdge);
    // Must precede the prototype, whose formulas divide by the order and whose loops use it as the
    // last array index.
    if (auto refusal = checkOrder(spec, design.order)) {
        return *refusal;
    }
    buildPrototype(spec, design.order, design.prototypeStopEdge, design);
    if (auto refusal = checkPrototype(spec, design)) {
        return *refusal;
    }
    computeSections(spec, design);
    if (auto refusal = checkSections(spec, design)) {
        return *refusal;
    }
    return design;
}

NormalisedOrRefusal normaliseCascade(const Specification& spec, const CascadeDesign& raw) {
    CascadeDesign normalised = normaliseSections(raw);
    if (auto refusal = checkNormalised(spec, normalised)) {
        return *refusal;
    }
    return normalised;
}

}  // namespace zel
