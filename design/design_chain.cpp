#include "design/design_chain.h"

#include "design/grouping.h"
#include "design/normalisation.h"
#include "design/order.h"
#include "design/prototype.h"

namespace zel {

double stopBandMiddleHz(const DesignState& s) {
    return (s.stopEdgeHighHz - s.stopEdgeLowHz) / 2 + s.stopEdgeLowHz;
}

void normaliseSpecification(DesignState& s) {
    switch (s.filterKind) {
        case LowPass:
            normaliseLowPass(s.sampleRateHz, s.passEdgeHighHz, s.stopEdgeHighHz, s.bilinearConstant,
                             s.prototypeStopEdge);
            break;
        case HighPass:
            normaliseHighPass(s.sampleRateHz, s.stopEdgeLowHz, s.passEdgeLowHz, s.bilinearConstant,
                              s.prototypeStopEdge);
            break;
        case BandPass:
            normaliseBandPass(s.sampleRateHz, s.passEdgeHighHz, s.passEdgeLowHz, s.stopEdgeLowHz,
                              s.stopEdgeHighHz, s.bandCentreFactor, s.bilinearConstant,
                              s.prototypeStopEdge);
            s.bandCentreHz = (s.passEdgeHighHz - s.passEdgeLowHz) / 2 + s.passEdgeLowHz;
            break;
        case BandStop:
            normaliseBandStop(s.sampleRateHz, s.passEdgeHighHz, s.passEdgeLowHz, s.stopEdgeLowHz,
                              s.stopEdgeHighHz, s.prototypeStopEdge, s.bandCentreFactor,
                              s.bilinearConstant);
            s.bandCentreHz = stopBandMiddleHz(s);
            break;
    }
}

void estimateOrder(DesignState& s) {
    switch (s.approximationKind) {
        case Butterworth:
            s.order =
                estimateButterworthOrder(s.stopAttenuationDb, s.passRippleDb, s.prototypeStopEdge);
            break;
        case Chebyshev:
            s.order =
                estimateChebyshevOrder(s.stopAttenuationDb, s.passRippleDb, s.prototypeStopEdge);
            break;
        case Zolotarev:
            s.order =
                estimateZolotarevOrder(s.stopAttenuationDb, s.passRippleDb, s.prototypeStopEdge);
            break;
    }
}

void buildPrototype(DesignState& s) {
    switch (s.approximationKind) {
        case Butterworth:
            butterworthPoles(s, s.order, s.passRippleDb);
            groupPolePairs(s, s.approximationKind, s.order);
            break;
        case Chebyshev:
            chebyshevPoles(s, s.order);
            groupPolePairs(s, s.approximationKind, s.order);
            break;
        case Zolotarev:
            zolotarevPrototype(s, s.order, s.prototypeStopEdge, s.passRippleDb);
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
