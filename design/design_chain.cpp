// Not built yet: filled by its own issue.
#include "design/design_chain.h"

namespace zel {

void normaliseSpecification(DesignState&) {}
void estimateOrder(DesignState& s) {
    s.order = 2;
}
void buildPrototype(DesignState&) {}
}  // namespace zel
