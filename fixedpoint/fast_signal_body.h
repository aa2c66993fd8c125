#pragma once
// The body of the fast test signal, compiled once per instruction set by the file that includes
// it (with that set's compiler flags): SLEEF's sine and cosine of that set with AVX-512 and
// AVX2. The baseline lanes take std::sin and std::cos themselves, the per-sample values by
// definition: SLEEF's SSE2 versions are slower than glibc's (16 against 14 ns a sample).
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__AVX2__)
#include <sleef.h>
#endif

#include "fixedpoint/fast_signal.h"
#include "fixedpoint/wavefront_kernel_lanes.h"

namespace zel {
namespace {

#if defined(__AVX512F__)
inline Vec sine(Vec x) {
    return std::bit_cast<Vec>(Sleef_sind8_u35avx512f(x));
}

inline Vec cosine(Vec x) {
    return std::bit_cast<Vec>(Sleef_cosd8_u35avx512f(x));
}
#elif defined(__AVX2__)
inline Vec sine(Vec x) {
    return std::bit_cast<Vec>(Sleef_sind4_u35avx2(x));
}

inline Vec cosine(Vec x) {
    return std::bit_cast<Vec>(Sleef_cosd4_u35avx2(x));
}
#else
inline Vec sine(Vec x) {
    for (int i = 0; i < kLanes; ++i) {
        x[i] = std::sin(x[i]);
    }
    return x;
}

inline Vec cosine(Vec x) {
    for (int i = 0; i < kLanes; ++i) {
        x[i] = std::cos(x[i]);
    }
    return x;
}
#endif

// Lane i holds n + i.
inline Vec sampleNumbers(std::int32_t n) {
    Vec v;
    for (int i = 0; i < kLanes; ++i) {
        v[i] = static_cast<double>(n + i);
    }
    return v;
}

// Round(amplitude x wave) of the samples numbered in the lanes, and whether each provably is
// the per-sample value (see the bound in fast_signal.h).
struct WaveVector {
    Vec samples;
    Mask sure;
};

inline WaveVector waveVector(const WaveForm& w, Vec numbers) {
    const Vec x = ((numbers * w.first) * w.second) / w.divisor;
    const Vec product = w.amplitude * (w.wave == WaveForm::Wave::Cosine ? cosine(x) : sine(x));
    const Vec rounded = roundHalfEven(product);
    // Distance to the nearest half-integer: product - rounded is exact (|it| <= 1/2), and so is
    // 1/2 less its magnitude wherever that is near the margin (Sterbenz).
    const Vec halfDistance = 0.5 - magnitude(product - rounded);
    // NaN compares false and falls back; so does a value that does not fit 16 bits.
    const Mask sure = (halfDistance > w.margin) & (rounded >= -32768.0) & (rounded <= 32767.0);
    // + 0 turns Round's -0 into the +0 of the integer the per-sample functions return.
    return {rounded + 0.0, sure};
}

// Samples first..last into out; returns the number of fallbacks.
inline std::int32_t waveSamples(const WaveForm& w, const RunSignal& r, std::int32_t first,
                                std::int32_t last, double* out) {
    std::int32_t fallbacks = 0;
    // Sample numbers stay far below 2^53: adding kLanes is exact.
    Vec numbers = sampleNumbers(first);
    for (std::int32_t n = first; n <= last; n += kLanes, numbers += kLanes) {
        const WaveVector v = waveVector(w, numbers);
        if (last - n + 1 >= kLanes && allLanes(v.sure)) {
            std::memcpy(out + n, &v.samples, sizeof v.samples);
            continue;
        }
        for (int i = 0; i < kLanes && n + i <= last; ++i) {
            if (v.sure[i]) {
                out[n + i] = v.samples[i];
            } else {
                out[n + i] = runInputSample(r.signal, r.sweep, r.frequencyHz, n + i);
                ++fallbacks;
            }
        }
    }
    return fallbacks;
}

// The next vector of samples ahead, when all of it is allowed and sure; otherwise no more ahead
// until completeThrough allows it again.
inline void computeAhead(RunInput& input) {
    if (input.next + kLanes - 1 > input.ahead) {
        return;
    }
    const WaveVector v = waveVector(input.form, sampleNumbers(input.next));
    if (!allLanes(v.sure)) {
        input.ahead = 0;
        return;
    }
    std::memcpy(input.out + input.next, &v.samples, sizeof v.samples);
    input.next += kLanes;
}

}  // namespace
}  // namespace zel
