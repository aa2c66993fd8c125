// Not built yet: filled by its own issue.
#include "fixedpoint/analysis.h"

namespace zel {

void computePeriodCount(DesignState&) {}
void computeSampleCount(DesignState&) {}
void runScalingPass(DesignState&) {}
void runSweep(DesignState&) {}
}  // namespace zel
