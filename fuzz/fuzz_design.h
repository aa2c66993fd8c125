#pragma once
// Specifications made from fuzz input for the design targets: mostly inside the ranges a user
// types (so that designs get through to the cascade), now and then any double at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>

#include "headless/design_options.h"

namespace zel::fuzz {

inline double anyDouble(FuzzedDataProvider& input) {
    const auto bits = input.ConsumeIntegral<std::uint64_t>();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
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
    options.filterKind = input.ConsumeIntegralInRange<std::uint8_t>(LowPass, BandStop);
    options.approximationKind = input.ConsumeIntegralInRange<std::uint8_t>(Butterworth, Zolotarev);
    options.sampleRateHz = valueIn(input, 1.0, 1e6);
    const double nyquist = std::isfinite(options.sampleRateHz) && options.sampleRateHz > 0
                               ? options.sampleRateHz / 2
                               : 1.0;
    const int edges = options.filterKind <= HighPass ? 1 : 2;
    for (int i = 0; i < edges; ++i) {
        options.passHz.push_back(valueIn(input, 0.0, nyquist));
        options.stopHz.push_back(valueIn(input, 0.0, nyquist));
    }
    options.stopAttenuationDb = valueIn(input, 0.0, 200.0);
    options.passRippleDb = valueIn(input, 0.0, 20.0);
    return options;
}

}  // namespace zel::fuzz
