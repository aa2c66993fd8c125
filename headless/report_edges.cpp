#include "headless/report_edges.h"

namespace zel {
namespace {

std::vector<NamedEdge> kindEdges(const Specification& spec) {
    switch (spec.filterKind) {
        case FilterKind::LowPass:
            return {{"passEdgeHighHz", "граничная пропускания", spec.passEdgeHighHz},
                    {"stopEdgeHighHz", "граничная задержки", spec.stopEdgeHighHz}};
        case FilterKind::HighPass:
            return {{"stopEdgeLowHz", "граничная задержки", spec.stopEdgeLowHz},
                    {"passEdgeLowHz", "граничная пропускания", spec.passEdgeLowHz}};
        case FilterKind::BandPass:
        case FilterKind::BandStop:
            return {{"stopEdgeLowHz", "граничная задержки 1", spec.stopEdgeLowHz},
                    {"passEdgeLowHz", "граничная пропускания 1", spec.passEdgeLowHz},
                    {"stopEdgeHighHz", "граничная задержки 2", spec.stopEdgeHighHz},
                    {"passEdgeHighHz", "граничная пропускания 2", spec.passEdgeHighHz}};
    }
    failRangeCheck();
}

}  // namespace

std::vector<NamedEdge> specificationEdges(const Specification& spec) {
    std::vector<NamedEdge> edges = kindEdges(spec);
    // A cascade read from a file may come without its edges: 0 is none.
    std::erase_if(edges, [](const NamedEdge& edge) { return edge.hertz == 0; });
    return edges;
}

}  // namespace zel
