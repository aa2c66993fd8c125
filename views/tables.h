#pragma once
// The response table and the section table of the result menu.
#include "app/design_state.h"

namespace zel {

void showResponseTable(const DesignState& s);
void showSectionTable(const DesignState& s);

}  // namespace zel
