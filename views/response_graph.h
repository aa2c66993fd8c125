#pragma once
// The amplitude-response graph in decibels, overlaid with the curves of the designs before.
#include "app/design_state.h"

namespace zel {

// Updates curveHistory, curveColours, graphRangeDb and clears graphPending.
void showResponseGraph(DesignState& s);

}  // namespace zel
