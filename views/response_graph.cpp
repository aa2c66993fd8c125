// Not built yet: filled by its own issue.
#include "views/response_graph.h"

namespace zel {

void showResponseGraph(DesignState& s) {
    s.graphPending = 0;
}

}  // namespace zel
