#pragma once
// What the design refuses instead of computing nonsense: specifications that break the
// assumptions of the normalisation, orders that do not fit, and results that came out
// non-finite. The driver shows the refusal and asks for the specification again.
#include <cstdint>
#include <optional>

#include "model/design_state.h"

namespace zel {

struct DesignRefusal {
    enum class Reason {
        BadSampleRate,    // sampling frequency not above 0
        EdgeOutOfRange,   // an edge at or below 0 or at or above half the sampling rate
        EdgesOutOfOrder,  // the edges are not in the order of the filter kind
        BadLevels,        // not attenuation > ripple > 0
        OrderTooSmall,    // order below 1
        OrderTooLarge,    // more poles or sections than the design holds
        NotFinite,        // a NaN or infinity appeared in the design
    };
    Reason reason;
    FilterKind filterKind{};
    int order = 0;  // for the order refusals
    int limit = 0;  // the largest order that fits, for OrderTooLarge
    bool operator==(const DesignRefusal&) const = default;
};

// Before the normalisation: sampling rate, edges and levels of the kind.
std::optional<DesignRefusal> checkSpecification(const Specification& spec);
// The edges given (those not 0) in the order of the filter kind; for a cascade read from a file,
// which may come with some edges or none.
std::optional<DesignRefusal> checkEdgeOrder(const Specification& spec);
// The largest order the pole arrays and the 20-section cascade hold for this design.
int largestOrder(FilterKind filterKind, std::uint8_t approximationKind);
// After the order estimate.
std::optional<DesignRefusal> checkOrder(const Specification& spec, std::int16_t order);
// After the prototype: its constants, sections and zeros.
std::optional<DesignRefusal> checkPrototype(const Specification& spec, const CascadeDesign& design);
// After the cascade is computed: its coefficients.
std::optional<DesignRefusal> checkSections(const Specification& spec, const CascadeDesign& design);
// After the sections are scaled: a constant term so small that its reciprocal overflows (a
// subnormal edge frequency gives one), or factors whose product does, make the gain or the
// scaled coefficients infinite.
std::optional<DesignRefusal> checkNormalised(const Specification& spec,
                                             const CascadeDesign& normalised);

}  // namespace zel
