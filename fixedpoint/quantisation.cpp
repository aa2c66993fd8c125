// Not built yet: filled by its own issue.
#include "fixedpoint/quantisation.h"

namespace zel {

void quantiseDigits(DesignState&) {}
void applyQuantisation(DesignState&) {}
}  // namespace zel
