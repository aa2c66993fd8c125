#pragma once
// The specification's edges as the reports list them.
#include <string_view>
#include <vector>

#include "model/design_state.h"

namespace zel {

struct NamedEdge {
    std::string_view field;    // the Specification name, also the JSON and CSV key
    std::string_view caption;  // the dialog's words
    double hertz;
};

// The edges the kind uses, in the order its dialog asks them.
std::vector<NamedEdge> specificationEdges(const Specification& spec);

// Every edge field; the kind's unused ones are absent from the list above.
inline constexpr std::string_view kEdgeFields[] = {"passEdgeLowHz", "passEdgeHighHz",
                                                   "stopEdgeLowHz", "stopEdgeHighHz"};

}  // namespace zel
