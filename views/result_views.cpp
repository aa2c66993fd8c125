// Not built yet: filled by its own issue.
#include "views/result_views.h"

namespace zel {

void showResponseTable(const DesignState&) {}
void showSectionTable(const DesignState&) {}
void showResponseGraph(DesignState& s) {
    s.graphPending = 0;
}
void showTitleScreen() {}
}  // namespace zel
