#include "headless/report_edges.h"

#include "model/kind_rules.h"

namespace zel {

std::vector<NamedEdge> specificationEdges(const Specification& spec) {
    std::vector<NamedEdge> edges;
    for (const KindEdge& edge : kindRules(spec.filterKind).edges) {
        // A cascade read from a file may come without its edges: 0 is none.
        if (spec.*edge.field != 0) {
            edges.push_back({edge.key, edge.label, spec.*edge.field});
        }
    }
    return edges;
}

}  // namespace zel
