#pragma once
// The body of the fast test signal, compiled once per instruction set by the file that includes
// it (with that set's compiler flags) and given SLEEF's sine and cosine of that set.
#include <cstdint>
#include <cstring>

#include "fixedpoint/fast_signal.h"
#include "fixedpoint/wavefront_kernel_lanes.h"

namespace zel {
namespace {

inline Vec sampleNumbers(std::int32_t n) {
    Vec v;
    for (int i = 0; i < kLanes; ++i) {
        v[i] = static_cast<double>(n + i);
    }
    return v;
}

// Samples n..n + kLanes - 1 (those up to last) into out; returns the number of fallbacks.
template <typename WaveOf>
std::int32_t waveVector(const WaveForm& w, const RunSignal& r, WaveOf wave, std::int32_t n,
                        std::int32_t last, double* out) {
    const Vec x = ((sampleNumbers(n) * w.first) * w.second) / w.divisor;
    const Vec product = w.amplitude * wave(x);
    const Vec rounded = roundHalfEven(product);
    // Distance to the nearest half-integer: exact, as |product - rounded| <= 1/2.
    const Vec halfDistance = 0.5 - magnitude(product - rounded);
    // NaN compares false and falls back; so does a value that does not fit 16 bits.
    const Mask sure = (halfDistance > w.margin) & (rounded >= -32768.0) & (rounded <= 32767.0);
    // + 0 turns Round's -0 into the +0 of the integer the per-sample functions return.
    const Vec samples = rounded + 0.0;
    const std::int32_t count = last - n + 1 < kLanes ? last - n + 1 : kLanes;
    bool allSure = count == kLanes;
    for (int i = 0; i < kLanes; ++i) {
        allSure = allSure && sure[i] != 0;
    }
    if (allSure) {
        std::memcpy(out + n, &samples, sizeof samples);
        return 0;
    }
    std::int32_t fallbacks = 0;
    for (int i = 0; i < count; ++i) {
        if (sure[i]) {
            out[n + i] = samples[i];
        } else {
            out[n + i] = runInputSample(r.signal, r.sweep, r.frequencyHz, n + i);
            ++fallbacks;
        }
    }
    return fallbacks;
}

template <typename WaveOf>
std::int32_t waveSamples(const WaveForm& w, const RunSignal& r, WaveOf wave, std::int32_t first,
                         std::int32_t last, double* out) {
    std::int32_t fallbacks = 0;
    for (std::int32_t n = first; n <= last; n += kLanes) {
        fallbacks += waveVector(w, r, wave, n, last, out);
    }
    return fallbacks;
}

template <typename Sine, typename Cosine>
std::int32_t waveSamples(const WaveForm& w, const RunSignal& r, Sine sine, Cosine cosine,
                         std::int32_t first, std::int32_t last, double* out) {
    if (w.wave == WaveForm::Wave::Cosine) {
        return waveSamples(w, r, cosine, first, last, out);
    }
    return waveSamples(w, r, sine, first, last, out);
}

}  // namespace
}  // namespace zel
