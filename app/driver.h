#pragma once
// The program driver: start-up, the fixed sequence of the stages of a design, and the
// result-menu loop.
#include "model/design_state.h"

namespace zel {

enum class MenuOutcome { NewDesign, EndProgram };

// Start-up, then designs and the result menu in turn until the user ends the program.
// Returns the exit code (0); other endings arrive as a ProgramError.
int runProgram();
void startUp(DesignState& s);
// One pass from the filter-kind menu to the end of the analysis.
void runDesign(DesignState& s);
// The result menu until a new design or the end is chosen.
MenuOutcome runResultMenu(DesignState& s);

}  // namespace zel
