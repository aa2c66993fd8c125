#pragma once
// A realisation's sweep as the analysis runs it: from startHz in steps of stepHz while the
// frequency stays below endHz.
#include "model/design_state.h"

namespace zel {

inline void armSweep(Realisation& real, double startHz, double stepHz, double endHz) {
    real.sweepStartHz = startHz;
    real.sweepStepHz = stepHz;
    real.sweepEndHz = endHz;
}

}  // namespace zel
