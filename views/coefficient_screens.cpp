// Not built yet: filled by its own issue.
#include "views/coefficient_screens.h"

namespace zel {

void showSectionCoefficients(SectionArray, std::int16_t) {}
void showCascadeForm() {}
void showOverallGain(double) {}
void showQuantisedCoefficients(const QuantIntDigitTable&, const QuantFracDigitTable&, std::int16_t,
                               std::int16_t) {}
}  // namespace zel
