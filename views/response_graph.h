#pragma once
// The amplitude-response graph in decibels, overlaid with the curves of the designs before.
#include "model/design_state.h"

namespace zel {

// The frequency range the graph draws: a sweep that starts below kGraphStartLimitHz and whose
// start and end together stay below kGraphScaleLimit units of its frequency scale.
inline constexpr double kGraphStartLimitHz = 10'000'000;
inline constexpr double kGraphScaleLimit = 101;
// The unit of the frequency scale in hertz, chosen by the start of the sweep alone: the
// largest power of ten up to it (1 below 10 Hz), at most 1 000 000.
double graphFrequencyUnit(double sweepStartHz);

// The current response over the curves the history keeps. The first display after a design
// moves the history on (graphPending, designCount); the range only grows (graphRangeDb).
void showResponseGraph(const Realisation& real, const AnalysisResults& analysis,
                       KeptAcrossDesigns& kept);

}  // namespace zel
