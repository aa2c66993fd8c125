#pragma once
// The analysis runs: run length, floating-point scaling pass, fixed-point sweep.
#include "app/design_state.h"

namespace zel {

void computePeriodCount(DesignState& s);
void computeSampleCount(DesignState& s);
void runScalingPass(DesignState& s);
void runSweep(DesignState& s);

}  // namespace zel
