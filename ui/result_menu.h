#pragma once
#include "model/design_state.h"

namespace zel {

// The result menu bar; sets menuChoice to 1..5.
void chooseResult(DesignState& s);

}  // namespace zel
