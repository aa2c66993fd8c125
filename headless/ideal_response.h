#pragma once
// The response a cascade has in exact arithmetic, evaluated from its coefficients: what the
// fixed-point sweep would measure without the arithmetic unit's rounding and saturation.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

// 20·log10 |gain · Π (A2 z^-2 + A1 z^-1 + A0) / (B2 z^-2 + B1 z^-1 + B0)| at z = e^(jωT),
// ω = 2π·frequencyHz, T = 1/sampleRateHz (π to full precision, not the test signals' P).
// A zero of the cascade on the unit circle gives -infinity.
double cascadeMagnitudeDb(const SectionArray& cascade, std::int16_t sectionCount, double gain,
                          double frequencyHz, double sampleRateHz);

// 20·log10 of the product of the sections' scaling factors: what the fixed-point runs add
// to the ideal response, so that the sweep's dB is near idealDb + this.
double scalingDb(const CascadeDesign& design, const AnalysisResults& analysis);

}  // namespace zel
