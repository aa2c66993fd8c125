// Not built yet: filled by its own issue.
#include "ui/signal_dialogs.h"

namespace zel {

void enterAdcBits(DesignState&) {}
void showMaxAmplitude(std::int16_t) {}
void enterSignalAndAluBits(DesignState& s) {
    s.sweepStepHz = 1;
}
void enterCoeffBits(DesignState&) {}
}  // namespace zel
