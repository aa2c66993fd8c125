#include "headless/report_edges.h"

namespace zel {

std::vector<NamedEdge> specificationEdges(const DesignState& s) {
    switch (s.filterKind) {
        case LowPass:
            return {{"passEdgeHighHz", "граничная пропускания", s.passEdgeHighHz},
                    {"stopEdgeHighHz", "граничная задержки", s.stopEdgeHighHz}};
        case HighPass:
            return {{"stopEdgeLowHz", "граничная задержки", s.stopEdgeLowHz},
                    {"passEdgeLowHz", "граничная пропускания", s.passEdgeLowHz}};
        default:
            return {{"stopEdgeLowHz", "граничная задержки 1", s.stopEdgeLowHz},
                    {"passEdgeLowHz", "граничная пропускания 1", s.passEdgeLowHz},
                    {"stopEdgeHighHz", "граничная задержки 2", s.stopEdgeHighHz},
                    {"passEdgeHighHz", "граничная пропускания 2", s.passEdgeHighHz}};
    }
}

}  // namespace zel
