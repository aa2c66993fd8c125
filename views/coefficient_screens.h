#pragma once
// The raw and normalised cascade, the cascade form, the overall gain, the quantised words.
#include <cstdint>
#include <span>

#include "model/design_state.h"

namespace zel {

void showSectionCoefficients(std::span<const Section> sections);
void showCascadeForm();
void showOverallGain(double overallGain);
void showQuantisedCoefficients(const QuantIntDigitTable& quantIntDigits,
                               const QuantFracDigitTable& quantFracDigits,
                               std::int16_t sectionCount, std::int16_t coeffBits);

}  // namespace zel
