#pragma once
// The input samples of a fixed-point run a block at a time, from a vectorised sine and cosine
// (a polynomial of our own for arguments up to 2^24, SLEEF's 3.5-ulp versions beyond with
// AVX-512 and AVX2, glibc's on the baseline lanes), with exactly the values runInputSample gives
// from std::sin and std::cos: the same double arguments, formed with the same roundings in the
// same order, and Round(amplitude x sine) taken from the fast sine only where it provably is the
// same integer.
//
// The bound. Let s be the exact sine (or cosine) of the argument x, f the fast value and g
// glibc's. glibc's manual lists 1 ulp as the largest known error of sin and cos in double on
// x86_64 (glibc 2.36 on Debian 12; its implementation, IBM's accurate library without the slow
// paths, states below 0.55 ulp); as |s| <= 1, |g - s| <= 2^-52.
// The polynomial (|x| <= 2^24): q = Round(x 2/pi) is below 2^24 in magnitude, so its products
// with the first two parts of pi/2 (28 bits each) are exact, and so is x - q P1 (Sterbenz: for
// q != 0 both have the same sign and lie within a factor of 2). The other two subtractions and
// q P3 round by at most 2^-54 each, as |r| < 1, and P1 + P2 + P3 is within 1e-34 of pi/2: r is
// within 2^-52 of x - q pi/2, and |r| < 0.786. Taylor's series to r^15 (r^16 for the cosine)
// leaves at most 0.8^17/17! < 2^-53. Its evaluation makes at most 17 roundings of values below
// 1 in magnitude, each at most 2^-53, and every later step multiplies an error by at most 1 or
// adds to it: below 17 * 2^-53. So |f - s| < (2 + 1 + 17) 2^-53 < 2^-48.
// SLEEF (larger arguments): 3.5 ulp over the whole domain, |f - s| <= 3.5 * 2^-52 < 2^-48.
// So |f - g| < 2^-48 + 2^-52, and the products A*f and A*g, each rounded to nearest (at most
// 2^-53 |A| (1 + 2^-52) each), differ by less than |A| 2^-47. The margin is eight times that,
// |A| 2^-44, for the rough count of roundings: when A*f (as computed) lies farther than the
// margin from the nearest half-integer, no half-integer lies between the two products and both
// round to the same integer. Otherwise the sample is runInputSample's own. A sample then falls
// back with a chance of about 2 |A| 2^-44, below 4e-9 at full scale.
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
