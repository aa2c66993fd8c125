#pragma once
// The word-length and test-signal dialogs.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

// Each dialog returns or fills the realisation's values it asks; lastInput holds their
// defaults and takes every value accepted.
std::int16_t enterAdcBits(SettingsRecord& lastInput);
void showMaxAmplitude(std::int16_t bits);
// The amplitude is checked against real.adcBits, the sweep against the sampling rate.
void enterSignalAndAluBits(double sampleRateHz, Realisation& real, SettingsRecord& lastInput);
std::int16_t enterCoeffBits(SettingsRecord& lastInput);

}  // namespace zel
