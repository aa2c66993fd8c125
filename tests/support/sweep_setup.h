#pragma once
// A design's sweep armed as the analysis starts it: from startHz in steps of stepHz while the
// frequency stays below endHz.
#include "model/design_state.h"

namespace zel {

inline void armSweep(DesignState& s, double startHz, double stepHz, double endHz) {
    s.real.sweepStartHz = startHz;
    s.real.sweepStepHz = stepHz;
    s.real.sweepEndHz = endHz;
}

}  // namespace zel
