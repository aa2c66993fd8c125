#include "design/design_chain.h"

#include "design/grouping.h"
#include "design/normalisation.h"
#include "design/order.h"
#include "design/prototype.h"

namespace zel {

double stopBandMiddleHz(const DesignState& s) {
    return (s.spec.stopEdgeHighHz - s.spec.stopEdgeLowHz) / 2 + s.spec.stopEdgeLowHz;
}

void normaliseSpecification(DesignState& s) {
    switch (s.spec.filterKind) {
        case LowPass:
            normaliseLowPass(s.spec.sampleRateHz, s.spec.passEdgeHighHz, s.spec.stopEdgeHighHz,
                             s.design.bilinearConstant, s.design.prototypeStopEdge);
            break;
        case HighPass:
            normaliseHighPass(s.spec.sampleRateHz, s.spec.stopEdgeLowHz, s.spec.passEdgeLowHz,
                              s.design.bilinearConstant, s.design.prototypeStopEdge);
            break;
        case BandPass:
            normaliseBandPass(s.spec.sampleRateHz, s.spec.passEdgeHighHz, s.spec.passEdgeLowHz,
                              s.spec.stopEdgeLowHz, s.spec.stopEdgeHighHz,
                              s.design.bandCentreFactor, s.design.bilinearConstant,
                              s.design.prototypeStopEdge);
            s.design.bandCentreHz =
                (s.spec.passEdgeHighHz - s.spec.passEdgeLowHz) / 2 + s.spec.passEdgeLowHz;
            break;
        case BandStop:
            normaliseBandStop(s.spec.sampleRateHz, s.spec.passEdgeHighHz, s.spec.passEdgeLowHz,
                              s.spec.stopEdgeLowHz, s.spec.stopEdgeHighHz,
                              s.design.prototypeStopEdge, s.design.bandCentreFactor,
                              s.design.bilinearConstant);
            s.design.bandCentreHz = stopBandMiddleHz(s);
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
            butterworthPoles(s, s.design.order, s.spec.passRippleDb);
            groupPolePairs(s, s.spec.approximationKind, s.design.order);
            break;
        case Chebyshev:
            chebyshevPoles(s, s.design.order);
            groupPolePairs(s, s.spec.approximationKind, s.design.order);
            break;
        case Zolotarev:
            zolotarevPrototype(s, s.design.order, s.design.prototypeStopEdge, s.spec.passRippleDb);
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
