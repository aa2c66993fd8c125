#pragma once
// Portable C99 source of the target arithmetics' reference steps, for the C header: a
// `static inline` function NAME_step that takes one input word through every stage of a
// cascade exactly as the analysis computes it (fixedpoint/cmsis_biquad.h,
// fixedpoint/general_biquad.h), and the helpers it calls, all named NAME_... The source needs
// <stdint.h> included before it. Every operation is defined in C99 on any host: no shift of a
// negative value, no signed overflow, no conversion of an out-of-range value to a signed type.
#include <string>
#include <string_view>

#include "fixedpoint/cmsis_biquad.h"
#include "fixedpoint/general_biquad.h"

namespace zel {

// NAME_step(const int16_t coeffs[] (int32_t for q31), int stages, int postShift,
// int16_t state[] (int32_t), int16_t x (int32_t)): coeffs and state in the library's layout
// (cmsis_biquad.h), the stage's output returned.
std::string cmsisStepSource(CmsisVariant variant, std::string_view name);

// NAME_step(const int32_t coeffs[], int stages, int fractionBits, int32_t state[], int32_t x):
// the datapath's word lengths, rounding and overflow rule written into the code, coeffs and
// state as in general_biquad.h.
std::string generalStepSource(BiquadForm form, const GeneralWords& words, std::string_view name);

}  // namespace zel
