// Not built yet: filled by its own issue.
#include "design/root_finder.h"

namespace zel {

void factorQuartic(std::int16_t, CheckedArray<double, 1, 5>&) {}
}  // namespace zel
