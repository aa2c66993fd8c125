#pragma once
#include "model/design_state.h"

namespace zel {

// The result menu bar; sets menuChoice to the item chosen.
void chooseResult(DesignState& s);

}  // namespace zel
