// Not built yet: filled by its own issue.
#include "design/design_chain.h"

namespace zel {

void normaliseSections(DesignState&) {}
}  // namespace zel
