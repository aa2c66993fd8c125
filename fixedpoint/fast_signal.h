#pragma once
// The input samples of a fixed-point run a block at a time, from SLEEF's vectorised sine and
// cosine (the 3.5-ulp versions for AVX-512 and AVX2; the baseline lanes use glibc's), with
// exactly the values runInputSample gives from std::sin and std::cos: the same double arguments,
// formed with the same roundings in the same order, and Round(amplitude x sine) taken from the fast
// sine only where it provably is the same integer.
//
// The bound. Let s be the exact sine (or cosine) of the argument, f SLEEF's value and g glibc's.
// SLEEF documents 3.5 ulp for its u35 functions over the whole domain; glibc's manual lists 1 ulp
// as the largest known error of sin and cos in double on x86_64 (glibc 2.36 on Debian 12; its
// implementation, IBM's accurate library without the slow paths, states below 0.55 ulp). As
// |s| <= 1, one ulp of s is at most 2^-52, twice the ulp of any value in [0.5, 1): each
// documented bound is counted with room to spare. So |f - g| <= 4.5 * 2^-52, and the products
// A*f and A*g, each rounded to nearest (at most half an ulp, 2^-53 |A| (1 + 2^-52) each), differ
// by at most |A| (4.5 + 1 + 2^-51) 2^-52 < |A| 2^-49. When A*f (as computed) lies farther than
// |A| 2^-49 from the nearest half-integer, no half-integer lies between the two products and both
// round to the same integer. Otherwise the sample is runInputSample's own. The u35 functions take
// half the time of the 1-ulp ones, and the wider margin leaves the fallbacks as rare: a sample
// falls back with a chance of about 2 |A| 2^-49, below 1e-11 at full scale.
#include <cstdint>

#include "fixedpoint/simulator.h"
#include "fixedpoint/wavefront_kernel.h"

namespace zel {

// One run's input: a sweep run's sine at frequencyHz, or the kind's test signal.
struct RunSignal {
    TestSignal signal;
    bool sweep = false;
    double frequencyHz = 0;
};

// Sample n (n >= 1) of a run is Round(amplitude * wave(((n * first) * second) / divisor)).
// Multiplying and dividing by 1 are exact, so every signal function's argument takes this
// form with its own roundings: the sweep's ((f * 2) * P * n) / fs is ((n * (f * 2) * P) * 1) /
// fs, the band-pass ((n * P2) * fc) / fs, the high-pass n * P as ((n * P) * 1) / 1.
struct WaveForm {
    enum class Wave { Constant, Sine, Cosine };
    Wave wave = Wave::Constant;
    double first = 1;
    double second = 1;
    double divisor = 1;
    double amplitude = 0;
    // How close to a half-integer amplitude * wave may be before the sample falls back.
    double margin = 0;
};

WaveForm waveFormOf(const RunSignal& r);

// Samples first..last (first >= 1) of the run into out[first..last]; returns how many of them
// were too close to a half-integer and were computed by runInputSample instead (which also
// raises its errors: a sample beyond 16 bits, or NaN).
std::int32_t computeRunInput(LaneIsa isa, const RunSignal& r, std::int32_t first, std::int32_t last,
                             double* out);

// The samples of a run, computed in order into out[1..]: samples before `next` are done, and
// the wavefront kernel may compute more between its steps, a vector at a time, up to `ahead`.
// It leaves a vector with a sample near a half-integer (or beyond 16 bits) to completeThrough,
// and stops there.
struct RunInput {
    RunSignal signal;
    WaveForm form;
    double* out = nullptr;
    std::int32_t next = 1;
    std::int32_t ahead = 0;
};

RunInput startRunInput(const RunSignal& r, double* out);
// Samples up to n done (the fallbacks are counted into `fallbacks`), and the kernel allowed to
// compute ahead up to aheadTo: never for a constant signal, which costs nothing.
void completeThrough(LaneIsa isa, RunInput& input, std::int32_t n, std::int32_t aheadTo,
                     std::int64_t& fallbacks);

// One implementation per instruction set, each built for it: the samples of a sine or cosine.
std::int32_t waveSamplesBaseline(const WaveForm& w, const RunSignal& r, std::int32_t first,
                                 std::int32_t last, double* out);
std::int32_t waveSamplesAvx2(const WaveForm& w, const RunSignal& r, std::int32_t first,
                             std::int32_t last, double* out);
std::int32_t waveSamplesAvx512(const WaveForm& w, const RunSignal& r, std::int32_t first,
                               std::int32_t last, double* out);

}  // namespace zel
