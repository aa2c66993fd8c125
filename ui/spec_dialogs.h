#pragma once
// The filter-kind menu, the specification dialogs and the approximation menu.
#include "app/design_state.h"

namespace zel {

void chooseFilterKind(DesignState& s);
void enterLowPassSpec(DesignState& s);
void enterHighPassSpec(DesignState& s);
void enterBandSpec(DesignState& s);
void chooseApproximation(DesignState& s);

}  // namespace zel
