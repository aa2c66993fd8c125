// Not built yet: filled by its own issue.
#include "ui/design_refusal.h"

namespace zel {

void showDesignRefusal(const DesignRefusal&) {}
}  // namespace zel
