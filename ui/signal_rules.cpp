/*
 * Checks typed test-signal values and derives limits from them, without any screen work or state
 * of its own.
 */
#include "ui/signal_rules.h"

#include <cmath>

#include "app/design_state.h"
#include "fixedpoint/sweep_plan.h"
#include "platform/arith.h"

namespace zel {

bool acceptsAmplitude(double amplitude) {
    return amplitude > 0 && amplitude <= kLargestSample;
}

bool acceptsSweepStep(double startHz, double endHz, double stepHz) {
    // The sign test comes first, so the point counts are not worked out for a zero or negative
    // step.
    return stepHz > 0 &&
           countSweepFrequencies(startHz, endHz, stepHz, kMaxResponses) <= kMaxResponses &&
           sweepPointCountFits(startHz, endHz, stepHz);
}

std::int16_t largestAmplitude(std::int16_t bits) {
    if (bits >= 16) {
        return kLargestSample;
    }
    // 2 to the power bits - 1: 12 bits give 2048, while 16 would give 32768, one more than int16
    // holds.
    return roundToInt16(std::exp((bits - 1) * std::log(2.0)));
}

double sweepStartFrom(double typedStartHz) {
    if (fracPart(typedStartHz) != 0) {
        return intPart(typedStartHz) + 1;
    }
    return typedStartHz;
}

}  // namespace zel
