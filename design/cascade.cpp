// Not built yet: filled by its own issue.
#include "design/design_chain.h"

namespace zel {

void computeSections(DesignState& s) {
    s.sectionCount = 1;
}
}  // namespace zel
