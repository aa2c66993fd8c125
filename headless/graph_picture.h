#pragma once
// The response graph of a headless design, drawn by the graphics model exactly as the screen
// draws the graph of the first design after start-up. Its texts need the four font files in
// the current directory, as the interactive program does.
#include "model/design_state.h"
#include "platform/picture.h"

namespace zel {

// The graph of the sweep `real` describes and `analysis` measured. Throws UsageError when the
// graph refuses the frequency range of the sweep.
Picture responseGraphPicture(const Realisation& real, const AnalysisResults& analysis);

}  // namespace zel
