#include "design/validation.h"

#include "design/design_chain.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zel {
namespace {

using Reason = DesignRefusal::Reason;

DesignRefusal refusal(const DesignState& s, Reason reason) {
    return DesignRefusal{reason, s.spec.filterKind, s.design.order, 0};
}

// Low to high, as the edges of the kind must stand.
std::vector<double> edgesInOrder(const DesignState& s) {
    switch (s.spec.filterKind) {
        case LowPass:
            return {s.spec.passEdgeHighHz, s.spec.stopEdgeHighHz};
        case HighPass:
            return {s.spec.stopEdgeLowHz, s.spec.passEdgeLowHz};
        case BandPass:
            return {s.spec.stopEdgeLowHz, s.spec.passEdgeLowHz, s.spec.passEdgeHighHz,
                    s.spec.stopEdgeHighHz};
        default:
            return {s.spec.passEdgeLowHz, s.spec.stopEdgeLowHz, s.spec.stopEdgeHighHz,
                    s.spec.passEdgeHighHz};
    }
}

bool allFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// The cascade is scaled next: a constant term so small that its reciprocal overflows (a
// subnormal edge frequency gives one), or factors whose product does, would make the gain and
// the scaled coefficients infinite. Scaled here on a copy, by the very same steps.
bool scalesFinitely(const CascadeDesign& design) {
    const auto scaled = std::make_unique<CascadeDesign>(design);
    normaliseSections(*scaled);
    for (int k = 1; k <= scaled->sectionCount; ++k) {
        for (int part = 1; part <= 2; ++part) {
            const auto& terms = scaled->sectionCoeffs[k].coef[part];
            if (!allFinite({terms[1], terms[2], terms[3], scaled->normFactor[k]})) {
                return false;
            }
        }
    }
    return std::isfinite(scaled->overallGain);
}

}  // namespace

std::optional<DesignRefusal> checkSpecification(const DesignState& s) {
    if (!(s.spec.sampleRateHz > 0)) {
        return refusal(s, Reason::BadSampleRate);
    }
    const auto edges = edgesInOrder(s);
    for (const double edge : edges) {
        if (!(edge > 0 && edge < s.spec.sampleRateHz / 2)) {
            return refusal(s, Reason::EdgeOutOfRange);
        }
    }
    for (std::size_t i = 1; i < edges.size(); ++i) {
        if (!(edges[i - 1] < edges[i])) {
            return refusal(s, Reason::EdgesOutOfOrder);
        }
    }
    if (!(s.spec.passRippleDb > 0 && s.spec.stopAttenuationDb > s.spec.passRippleDb)) {
        return refusal(s, Reason::BadLevels);
    }
    return std::nullopt;
}

int largestOrder(std::uint8_t filterKind, std::uint8_t approximationKind) {
    const bool band = filterKind == BandPass || filterKind == BandStop;
    if (band) {
        return kMaxSections;  // every pole becomes a section of its own
    }
    // Low-pass and high-pass: a section per pair plus one for the real pole.
    return approximationKind == Zolotarev ? 2 * kMaxSections : kMaxPoles;
}

std::optional<DesignRefusal> checkOrder(const DesignState& s) {
    if (s.design.order < 1) {
        return refusal(s, Reason::OrderTooSmall);
    }
    const int limit = largestOrder(s.spec.filterKind, s.spec.approximationKind);
    if (s.design.order > limit) {
        DesignRefusal tooLarge = refusal(s, Reason::OrderTooLarge);
        tooLarge.limit = limit;
        return tooLarge;
    }
    return std::nullopt;
}

std::optional<DesignRefusal> checkPrototype(const DesignState& s) {
    bool finite = allFinite({s.design.bilinearConstant, s.design.bandCentreFactor,
                             s.design.prototypeStopEdge, s.design.realPole[1]});
    for (int m = 1; finite && m <= s.design.complexPairCount; ++m) {
        finite = allFinite({s.design.poleRe[m], s.design.poleIm[m]}) &&
                 (s.spec.approximationKind != Zolotarev || std::isfinite(s.design.zeroFreq[m]));
    }
    return finite ? std::nullopt : std::optional{refusal(s, Reason::NotFinite)};
}

std::optional<DesignRefusal> checkSections(const DesignState& s) {
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        for (int part = 1; part <= 2; ++part) {
            const auto& terms = s.design.sectionCoeffs[k].coef[part];
            if (!allFinite({terms[1], terms[2], terms[3]})) {
                return refusal(s, Reason::NotFinite);
            }
        }
    }
    return scalesFinitely(s.design) ? std::nullopt : std::optional{refusal(s, Reason::NotFinite)};
}

}  // namespace zel
