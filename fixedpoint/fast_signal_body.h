#pragma once
// The body of the fast test signal, compiled once per instruction set by the file that includes
// it (with that set's compiler flags). The wave comes from a polynomial of our own wherever the
// arguments are at most 2^24 (every test signal short of absurd frequencies): as fast as SLEEF's
// alone, but inlined between the kernel's steps it spares the call that saves and restores all
// of the kernel's registers, 6 to 12 % of the engine's time at 1 to 5 sections. Larger or
// non-finite arguments take SLEEF's sine and cosine of the set with AVX-512 and AVX2, std::sin
// and std::cos on the baseline lanes (SLEEF's SSE2 versions are slower than glibc's).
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
inline Vec librarySine(Vec x) {
    return std::bit_cast<Vec>(Sleef_sind8_u35avx512f(x));
}

inline Vec libraryCosine(Vec x) {
    return std::bit_cast<Vec>(Sleef_cosd8_u35avx512f(x));
}
#elif defined(__AVX2__)
inline Vec librarySine(Vec x) {
    return std::bit_cast<Vec>(Sleef_sind4_u35avx2(x));
}

inline Vec libraryCosine(Vec x) {
    return std::bit_cast<Vec>(Sleef_cosd4_u35avx2(x));
}
#else
inline Vec librarySine(Vec x) {
    for (int i = 0; i < kLanes; ++i) {
        x[i] = std::sin(x[i]);
    }
    return x;
}

inline Vec libraryCosine(Vec x) {
    for (int i = 0; i < kLanes; ++i) {
        x[i] = std::cos(x[i]);
    }
    return x;
}
#endif

// The polynomial's arguments (see the bound in fast_signal.h).
constexpr double kLargestReduced = 0x1p24;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts, the first two of 28 significant bits: their products with a quarter
// count below 2^25 are exact.
constexpr double kHalfPi1 = 0x1.921fb54p+0;
constexpr double kHalfPi2 = 0x1.10b4612p-30;
constexpr double kHalfPi3 = -0x1.676733ae8fe48p-60;

// x = r + q pi/2 with |r| < 0.8, q's low bits in quarter.
struct QuarterTurns {
    Vec r;
    Mask quarter;
};

inline QuarterTurns quarterTurns(Vec x) {
    const Vec q = roundHalfEven(x * kTwoOverPi);
    const Vec r = ((x - q * kHalfPi1) - q * kHalfPi2) - q * kHalfPi3;
    // Added to 1.5 * 2^52, an integer of magnitude below 2^51 is the low bits of the sum, in
    // two's complement.
    return {r, std::bit_cast<Mask>(q + 0x1.8p52)};
}

// a * b + c, rounded once where the lanes have a fused multiply-add.
inline Vec mulAdd(Vec a, Vec b, Vec c) {
#if defined(__AVX512F__)
    return std::bit_cast<Vec>(_mm512_fmadd_pd(std::bit_cast<__m512d>(a), std::bit_cast<__m512d>(b),
                                              std::bit_cast<__m512d>(c)));
#else
    return a * b + c;
#endif
}

// Taylor's series of sine to r^15 and of cosine to r^16, z = r^2.
inline Vec sinePolynomial(Vec r, Vec z) {
    Vec p = splat(-0x1.ae7f3e733b81fp-41);
#pragma GCC unroll 8
    for (double c : {0x1.6124613a86d09p-33, -0x1.ae64567f544e4p-26, 0x1.71de3a556c734p-19,
                     -0x1.a01a01a01a01ap-13, 0x1.1111111111111p-7, -0x1.5555555555555p-3}) {
        p = mulAdd(p, z, splat(c));
    }
    return mulAdd(r * z, p, r);
}

inline Vec cosinePolynomial(Vec z) {
    Vec p = splat(0x1.ae7f3e733b81fp-45);
#pragma GCC unroll 8
    for (double c :
         {-0x1.93974a8c07c9dp-37, 0x1.1eed8eff8d898p-29, -0x1.27e4fb7789f5cp-22,
          0x1.a01a01a01a01ap-16, -0x1.6c16c16c16c17p-10, 0x1.5555555555555p-5, -0x1p-1}) {
        p = mulAdd(p, z, splat(c));
    }
    return mulAdd(z, p, splat(1.0));
}

// sin(x), or cos(x) = sin(x + pi/2) as one quarter turn more.
inline Vec polynomialWave(Vec x, bool cosine) {
    const QuarterTurns t = quarterTurns(x);
    const Mask quarter = t.quarter + (cosine ? 1 : 0);
    const Vec z = t.r * t.r;
    const Vec odd = (quarter & 1) != 0 ? cosinePolynomial(z) : sinePolynomial(t.r, z);
    return (quarter & 2) != 0 ? -odd : odd;
}

inline Vec wave(Vec x, bool cosine) {
    if (allLanes(magnitude(x) <= kLargestReduced)) {
        return polynomialWave(x, cosine);
    }
    return cosine ? libraryCosine(x) : librarySine(x);
}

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
    const Vec product = w.amplitude * wave(x, w.wave == WaveForm::Wave::Cosine);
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
