#pragma once
#include "model/design_state.h"

namespace zel {

// The result menu bar; returns the item chosen.
ResultMenuItem chooseResult();

}  // namespace zel
