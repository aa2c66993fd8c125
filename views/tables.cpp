// Not built yet: filled by its own issue.
#include "views/tables.h"

namespace zel {

void showResponseTable(const DesignState&) {}
void showSectionTable(const DesignState&) {}

}  // namespace zel
