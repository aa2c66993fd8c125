#pragma once
// Specifications made from fuzz input for the design targets: mostly inside the ranges a user
// types (so that designs get through to the cascade), now and then any double at all; and the
// design run on them.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "headless/design_options.h"
#include "headless/design_run.h"

namespace zel::fuzz {

// Any double a field accepts (every entry is refused from 2^127 on, as the settings file
// cannot hold it): the raw bits with the exponent cut to that limit, subnormals included.
inline double anyDouble(FuzzedDataProvider& input) {
    const auto bits = input.ConsumeIntegral<std::uint64_t>();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) {
        return 0.0;
    }
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    return std::ldexp(mantissa, std::min(exponent, 127));
}

// A value between low and high, or (rarely) any double whatsoever.
inline double valueIn(FuzzedDataProvider& input, double low, double high) {
    if (input.ConsumeProbability<float>() < 0.05f) {
        return anyDouble(input);
    }
    return input.ConsumeFloatingPointInRange(low, high);
}

inline DesignOptions specificationFrom(FuzzedDataProvider& input) {
    DesignOptions options;
    options.filterKind = static_cast<FilterKind>(input.ConsumeIntegralInRange<std::uint8_t>(1, 4));
    options.approximationKind = input.ConsumeIntegralInRange<std::uint8_t>(Butterworth, Zolotarev);
    options.sampleRateHz = valueIn(input, 1.0, 1e6);
    const double nyquist = std::isfinite(options.sampleRateHz) && options.sampleRateHz > 0
                               ? options.sampleRateHz / 2
                               : 1.0;
    const int edges = *options.filterKind <= FilterKind::HighPass ? 1 : 2;
    for (int i = 0; i < edges; ++i) {
        options.passHz.push_back(valueIn(input, 0.0, nyquist));
        options.stopHz.push_back(valueIn(input, 0.0, nyquist));
    }
    options.stopAttenuationDb = valueIn(input, 0.0, 200.0);
    options.passRippleDb = valueIn(input, 0.0, 20.0);
    // The shortest analysis there is, one frequency: the design is what is fuzzed here.
    options.sweep = SweepOption{0, 1, 2};
    return options;
}

// Runs the design as `zelmorin design` does; false when it is refused or the root finder fails,
// the two endings allowed besides a result.
inline bool designed(const DesignOptions& options, HeadlessDesign& design) {
    try {
        runHeadlessDesign(options, design);
    } catch (const ProgramError& error) {
        if (error.category != ErrorCategory::Refused && error.category != ErrorCategory::Failed) {
            throw;
        }
        return false;
    }
    return true;
}

// Every response the result views are given is finite and not negative.
inline bool responsesFinite(const AnalysisResults& analysis) {
    if (analysis.responseCount < 1 || analysis.responseCount > kMaxResponses) {
        return false;
    }
    for (int i = 1; i <= analysis.responseCount; ++i) {
        if (!std::isfinite(analysis.responseAmplitude[i]) || analysis.responseAmplitude[i] < 0) {
            return false;
        }
    }
    return std::isfinite(analysis.referenceAmplitude) && analysis.referenceAmplitude >= 0;
}

}  // namespace zel::fuzz
