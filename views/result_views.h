#pragma once
// The result views of the menu, the graph and the title screen.
#include "app/design_state.h"

namespace zel {

void showResponseTable(const DesignState& s);
void showSectionTable(const DesignState& s);
// Updates designCount-dependent history, graphPending, graphRangeDb and curveColours.
void showResponseGraph(DesignState& s);
void showTitleScreen();

}  // namespace zel
