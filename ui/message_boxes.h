#pragma once
// The wait for Enter and the message boxes.
namespace zel {

void waitForEnter();
[[noreturn]] void showNoConvergence();
[[noreturn]] void showZeroLeadingCoefficient();
void showFrequencyScaleLimit(double u);
void showFrequencyTooHigh();

}  // namespace zel
