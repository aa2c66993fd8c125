// Not built yet: filled by its own issue.
#include "ui/result_menu.h"

namespace zel {

void chooseResult(DesignState& s) {
    s.menuChoice = 5;
}
}  // namespace zel
