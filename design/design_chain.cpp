#include "design/design_chain.h"

#include "design/grouping.h"
#include "design/normalisation.h"
#include "design/order.h"
#include "design/prototype.h"

namespace zel {

double stopBandMiddleHz(const DesignState& s) {
    return (s.spec.stopEdgeHighHz - s.spec.stopEdgeLowHz) / 2 + s.spec.stopEdgeLowHz;
}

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

void normaliseSpecification(DesignState& s) {
    const Specification& spec = s.spec;
    switch (spec.filterKind) {
        case LowPass:
            takeEdgeNormalisation(
                normaliseLowPass(spec.sampleRateHz, spec.passEdgeHighHz, spec.stopEdgeHighHz),
                s.design);
            break;
        case HighPass:
            takeEdgeNormalisation(
                normaliseHighPass(spec.sampleRateHz, spec.stopEdgeLowHz, spec.passEdgeLowHz),
                s.design);
            break;
        case BandPass:
            takeBandNormalisation(
                normaliseBandPass(spec.sampleRateHz, spec.passEdgeHighHz, spec.passEdgeLowHz,
                                  spec.stopEdgeLowHz, spec.stopEdgeHighHz),
                (spec.passEdgeHighHz - spec.passEdgeLowHz) / 2 + spec.passEdgeLowHz, s.design);
            break;
        case BandStop:
            takeBandNormalisation(
                normaliseBandStop(spec.sampleRateHz, spec.passEdgeHighHz, spec.passEdgeLowHz,
                                  spec.stopEdgeLowHz, spec.stopEdgeHighHz),
                stopBandMiddleHz(s), s.design);
            break;
    }
}

void estimateOrder(DesignState& s) {
    switch (s.spec.approximationKind) {
        case Butterworth:
            s.design.order = estimateButterworthOrder(s.spec.stopAttenuationDb, s.spec.passRippleDb,
                                                      s.design.prototypeStopEdge);
            break;
        case Chebyshev:
            s.design.order = estimateChebyshevOrder(s.spec.stopAttenuationDb, s.spec.passRippleDb,
                                                    s.design.prototypeStopEdge);
            break;
        case Zolotarev:
            s.design.order = estimateZolotarevOrder(s.spec.stopAttenuationDb, s.spec.passRippleDb,
                                                    s.design.prototypeStopEdge);
            break;
    }
}

void buildPrototype(DesignState& s) {
    switch (s.spec.approximationKind) {
        case Butterworth:
            butterworthPoles(s.design.order, s.spec.passRippleDb, s.design);
            groupPolePairs(s.design.order, s.design);
            break;
        case Chebyshev:
            chebyshevPoles(s.design.order, s.spec.passRippleDb, s.design);
            groupPolePairs(s.design.order, s.design);
            break;
        case Zolotarev:
            zolotarevPrototype(s.design.order, s.design.prototypeStopEdge, s.spec.passRippleDb,
                               s.design);
            break;
    }
}

std::optional<DesignRefusal> designRawCascade(DesignState& s) {
    normaliseSpecification(s);
    estimateOrder(s);
    if (auto refusal = checkOrder(s)) {
        return refusal;
    }
    buildPrototype(s);
    if (auto refusal = checkPrototype(s)) {
        return refusal;
    }
    computeSections(s);
    return checkSections(s);
}

}  // namespace zel
