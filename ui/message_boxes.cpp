// Not built yet: filled by its own issue.
#include "ui/message_boxes.h"

#include "platform/runtime_error.h"

namespace zel {

void showMessageBox(const MessageBox&) {}
void waitForEnter() {}
void showNoConvergence() { endProgram(1); }
void showZeroLeadingCoefficient() { endProgram(1); }
void showFrequencyScaleLimit(double) {}
void showFrequencyTooHigh() {}

}  // namespace zel
