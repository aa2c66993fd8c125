#pragma once
// The response a cascade has in exact arithmetic, evaluated from its coefficients: what the
// fixed-point sweep would measure without the arithmetic unit's rounding and saturation.
#include <cstdint>
#include <span>

#include "model/design_state.h"

namespace zel {

// 20·log10 |gain · Π (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2)| at z = e^(jωT),
// ω = 2π·frequencyHz, T = 1/sampleRateHz (π to full precision, not the test signals' P).
// A zero of the cascade on the unit circle gives -infinity.
double cascadeMagnitudeDb(std::span<const Section> cascade, double gain, double frequencyHz,
                          double sampleRateHz);

// 20·log10 of the product of the sections' scaling factors: what the fixed-point runs add
// to the ideal response, so that the sweep's dB is near idealDb + this.
double scalingDb(const CascadeDesign& design, const AnalysisResults& analysis);

}  // namespace zel
