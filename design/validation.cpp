/*
 * Tests a design at successive stages and answers with an empty optional when it passes, or with a
 * DesignRefusal for the first rule found broken. The checks of specification and order compare
 * values against ranges; the three later ones look for NaN and infinity in what has been computed.
 * No function here changes its arguments or keeps state, so the order of the stages rests with the
 * caller.
 */
#include "design/validation.h"

#include "model/kind_rules.h"
#include "model/section_terms.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace zel {
namespace {

using Reason = DesignRefusal::Reason;

// The specification's refusals come before there is an order: theirs is 0.
DesignRefusal refusal(const Specification& spec, int order, Reason reason) {
    // The trailing 0 is the limit; checkOrder overwrites it when an order is too large.
    return DesignRefusal{reason, spec.filterKind, order, 0};
}

// Low to high, as the edges of the kind must stand.
std::vector<double> edgesInOrder(const Specification& spec) {
    const KindRules& rules = kindRules(spec.filterKind);
    std::vector<double> edges;
    // ascending holds indices into rules.edges, and field is a pointer to a Specification member,
    // so one loop serves each filter kind.
    for (const std::size_t i : rules.ascending) {
        edges.push_back(spec.*rules.edges[i].field);
    }
    return edges;
}

bool allFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

bool allFinite(const Section& s) {
    return allFinite({s.b0, s.b1, s.b2, s.a0, s.a1, s.a2});
}

}  // namespace

std::optional<DesignRefusal> checkSpecification(const Specification& spec) {
    // NaN compares false with everything, so the negated form refuses it, where a test for
    // sampleRateHz <= 0 would let it through. The tests of edges and levels below are negated for
    // the same reason.
    if (!(spec.sampleRateHz > 0)) {
        return refusal(spec, 0, Reason::BadSampleRate);
    }
    const auto edges = edgesInOrder(spec);
    for (const double edge : edges) {
        // Both bounds are exclusive: at 48000 Hz an edge of exactly 24000 is refused.
        if (!(edge > 0 && edge < spec.sampleRateHz / 2)) {
            return refusal(spec, 0, Reason::EdgeOutOfRange);
        }
    }
    // The edges are all above 0 by now, so checkEdgeOrder leaves none of them out.
    if (auto outOfOrder = checkEdgeOrder(spec)) {
        return outOfOrder;
    }
    if (!(spec.passRippleDb > 0 && spec.stopAttenuationDb > spec.passRippleDb)) {
        return refusal(spec, 0, Reason::BadLevels);
    }
    return std::nullopt;
}

std::optional<DesignRefusal> checkEdgeOrder(const Specification& spec) {
    std::vector<double> given;
    for (const double edge : edgesInOrder(spec)) {
        if (edge != 0) {
            given.push_back(edge);
        }
    }
    for (std::size_t i = 1; i < given.size(); ++i) {
        // Equal neighbours are refused as well. Because zeros were dropped, 1000, 0, 3000 passes
        // as 1000 < 3000.
        if (!(given[i - 1] < given[i])) {
            return refusal(spec, 0, Reason::EdgesOutOfOrder);
        }
    }
    return std::nullopt;
}

// A low-pass or high-pass pair puts two poles into one section, so 20 sections carry a Zolotarev
// order of 40, while a band design stops at 20.
int largestOrder(FilterKind filterKind, std::uint8_t approximationKind) {
    const bool band = filterKind == FilterKind::BandPass || filterKind == FilterKind::BandStop;
    if (band) {
        return kMaxSections;  // every pole becomes a section of its own
    }
    // Low-pass and high-pass: a section per pair plus one for the real pole.
    return approximationKind == Zolotarev ? 2 * kMaxSections : kMaxPoles;
}

std::optional<DesignRefusal> checkOrder(const Specification& spec, std::int16_t order) {
    if (order < 1) {
        return refusal(spec, order, Reason::OrderTooSmall);
    }
    const int limit = largestOrder(spec.filterKind, spec.approximationKind);
    if (order > limit) {
        DesignRefusal tooLarge = refusal(spec, order, Reason::OrderTooLarge);
        tooLarge.limit = limit;
        return tooLarge;
    }
    return std::nullopt;
}

std::optional<DesignRefusal> checkPrototype(const Specification& spec,
                                            const CascadeDesign& design) {
    bool finite = allFinite({design.bilinearConstant, design.bandCentreFactor,
                             design.prototypeStopEdge, design.realPole[1]});
    // The loop ends at the first bad pair. zeroFreq matters for Zolotarev alone, since the other
    // numerators are built without it.
    for (int m = 1; finite && m <= design.complexPairCount; ++m) {
        finite = allFinite({design.poleRe[m], design.poleIm[m]}) &&
                 (spec.approximationKind != Zolotarev || std::isfinite(design.zeroFreq[m]));
    }
    return finite ? std::nullopt : std::optional{refusal(spec, design.order, Reason::NotFinite)};
}

std::optional<DesignRefusal> checkSections(const Specification& spec, const CascadeDesign& design) {
    for (const Section& section : sectionsOf(design)) {
        if (!allFinite(section)) {
            return refusal(spec, design.order, Reason::NotFinite);
        }
    }
    return std::nullopt;
}

std::optional<DesignRefusal> checkNormalised(const Specification& spec,
                                             const CascadeDesign& normalised) {
    bool finite = std::isfinite(normalised.overallGain);
    for (int k = 1; finite && k <= normalised.sectionCount; ++k) {
        // A coefficient can overflow although its factor is finite: an a0 of 1e-300 gives a
        // reciprocal of 1e300, but an a2 of 1e10 divided by it is infinite.
        finite = std::isfinite(normalised.normFactor[k]) && allFinite(normalised.sectionCoeffs[k]);
    }
    return finite ? std::nullopt
                  : std::optional{refusal(spec, normalised.order, Reason::NotFinite)};
}

}  // namespace zel
