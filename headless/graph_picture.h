#pragma once
// The response graph of a headless design, drawn by the graphics model exactly as the screen
// draws the graph of the first design after start-up. Its texts need the four font files in
// the current directory, as the interactive program does.
#include "model/design_state.h"
#include "platform/picture.h"

namespace zel {

// The graph of the sweep `real` describes and `analysis` measured. Throws ProgramError (Refused)
// when the graph refuses the frequency range of the sweep.
Picture responseGraphPicture(const Realisation& real, const AnalysisResults& analysis);

// The graph's axis shows a sweep from a start s only up to about a hundred units of s (hundreds
// of hertz from 100 Hz): the default sweep, from one step above 0 Hz to half the sampling rate,
// is drawn from its first measured point from which the axis reaches the end. Drops the points
// before it from `real` and `analysis`; a sweep the axis shows whole stays as it is.
void keepGraphedPart(Realisation& real, AnalysisResults& analysis);

}  // namespace zel
