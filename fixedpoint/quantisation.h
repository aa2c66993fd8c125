#pragma once
// Coefficient quantisation: sign, three integer digits and coeffBits - 4 fraction digits.
#include "app/design_state.h"

namespace zel {

void quantiseDigits(DesignState& s);
void applyQuantisation(DesignState& s);

}  // namespace zel
