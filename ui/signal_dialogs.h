#pragma once
// The word-length and test-signal dialogs.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

void enterAdcBits(DesignState& s);
void showMaxAmplitude(std::int16_t bits);
void enterSignalAndAluBits(DesignState& s);
void enterCoeffBits(DesignState& s);

}  // namespace zel
