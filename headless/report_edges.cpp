#include "headless/report_edges.h"

namespace zel {
namespace {

std::vector<NamedEdge> kindEdges(const DesignState& s) {
    switch (s.spec.filterKind) {
        case LowPass:
            return {{"passEdgeHighHz", "граничная пропускания", s.spec.passEdgeHighHz},
                    {"stopEdgeHighHz", "граничная задержки", s.spec.stopEdgeHighHz}};
        case HighPass:
            return {{"stopEdgeLowHz", "граничная задержки", s.spec.stopEdgeLowHz},
                    {"passEdgeLowHz", "граничная пропускания", s.spec.passEdgeLowHz}};
        default:
            return {{"stopEdgeLowHz", "граничная задержки 1", s.spec.stopEdgeLowHz},
                    {"passEdgeLowHz", "граничная пропускания 1", s.spec.passEdgeLowHz},
                    {"stopEdgeHighHz", "граничная задержки 2", s.spec.stopEdgeHighHz},
                    {"passEdgeHighHz", "граничная пропускания 2", s.spec.passEdgeHighHz}};
    }
}

}  // namespace

std::vector<NamedEdge> specificationEdges(const DesignState& s) {
    std::vector<NamedEdge> edges = kindEdges(s);
    // A cascade read from a file may come without its edges: 0 is none.
    std::erase_if(edges, [](const NamedEdge& edge) { return edge.hertz == 0; });
    return edges;
}

}  // namespace zel
