/*
 * Checks amplitudes and sweep settings against the limits of the 16-bit samples, the response
 * count and the phase arithmetic, and derives the largest amplitude and the whole-hertz start. The
 * functions keep no state and do not call for a fixed order.
 */
#include "fixedpoint/signal_rules.h"

#include <algorithm>
#include <cmath>

#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"
#include "model/design_state.h"
#include "model/number_entry.h"
#include "platform/arith.h"

namespace zel {

bool acceptsAmplitude(double amplitude, std::int16_t adcBits) {
    return enterable(amplitude) && amplitude > 0 && amplitude <= largestAmplitude(adcBits);
}

bool acceptsSweepStep(double startHz, double endHz, double stepHz) {
    return enterable(stepHz) && stepHz > 0 &&
           countSweepFrequencies(startHz, endHz, stepHz, kMaxResponses) <= kMaxResponses &&
           sweepPointCountFits(startHz, endHz, stepHz);
}

bool acceptsSweepAtSampleRate(double startHz, double endHz, double sampleRateHz) {
    // A rate that is no rate at all never gets this far: the specification was refused.
    if (!(sampleRateHz > 0)) {
        return true;
    }
    const double highestHz = std::max(std::fabs(startHz), std::fabs(endHz));
    // The product is formed in the same order as in sweepSample, with the largest sample number,
    // so an overflow in an intermediate step shows up here too.
    return std::isfinite(((highestHz * 2) * kCircle * kMaxOutputSamples) / sampleRateHz);
}

bool acceptsSweepRange(double startHz, double endHz, double sampleRateHz) {
    return enterable(startHz) && enterable(endHz) && startHz >= 0 && startHz <= endHz &&
           (!(sampleRateHz > 0) || endHz <= sampleRateHz / 2);
}

std::int16_t largestAmplitude(std::int16_t bits) {
    if (bits >= 16) {
        return kLargestSample;
    }
    // Rounding removes the small error of the exponential: 12 bits give 2048.
    return roundToInt16(std::exp((bits - 1) * std::log(2.0)));
}

double sweepStartFrom(double typedStartHz) {
    if (fracPart(typedStartHz) != 0) {
        return intPart(typedStartHz) + 1;
    }
    return typedStartHz;
}

}  // namespace zel
