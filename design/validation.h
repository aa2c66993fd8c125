#pragma once
// What the design refuses before it computes: specifications that break the assumptions of
// the normalisation, orders that do not fit, and designs that came out non-finite.
#include <optional>

#include "app/design_state.h"

namespace zel {

struct DesignRefusal {
    enum class Reason {
        EdgeOutOfRange,   // an edge at or below 0 or at or above half the sampling rate
        EdgesOutOfOrder,  // the edges are not in the order of the filter kind
        BadSampleRate,    // sampling frequency not above 0
        BadLevels,        // not attenuation > ripple > 0
        OrderTooSmall,    // order below 1
        OrderTooLarge,    // more poles or sections than the design holds
        NotFinite,        // a NaN or infinity appeared in the design
    };
    Reason reason;
    int order = 0;  // for the order refusals
    int limit = 0;  // the largest order that fits, for OrderTooLarge
};

std::optional<DesignRefusal> checkSpecification(const DesignState& s);
std::optional<DesignRefusal> checkOrder(const DesignState& s);
std::optional<DesignRefusal> checkDesign(const DesignState& s);

}  // namespace zel
