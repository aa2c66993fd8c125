// Not built yet: filled by its own issue.
#include "ui/spec_dialogs.h"

namespace zel {

void chooseFilterKind(DesignState& s) {
    s.filterKind = LowPass;
}
void enterLowPassSpec(DesignState&) {}
void enterHighPassSpec(DesignState&) {}
void enterBandSpec(DesignState&) {}
void chooseApproximation(DesignState& s) {
    s.approximationKind = Butterworth;
}
}  // namespace zel
