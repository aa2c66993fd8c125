/*
 * Turns a run's description into a wave form and fills its input samples through the
 * implementation for the chosen instruction set. A range can be computed in one call, or
 * progressively through a RunInput, whose `next` and `ahead` are shared with the kernel that
 * computes samples between its steps. Buffers are indexed by sample number, so sample 1 lands in
 * out[1].
 */
#include "fixedpoint/fast_signal.h"

#include <algorithm>
#include <cmath>

#include "model/kind_rules.h"

namespace zel {

WaveForm waveFormOf(const RunSignal& r) {
    const TestSignal& t = r.signal;
    WaveForm w;
    w.amplitude = t.signalAmplitude;
    // See the bound in the header: eight times |A| 2^-47.
    w.margin = std::fabs(t.signalAmplitude) * 0x1p-44;
    // A sweep overrides the filter kind's own test wave but keeps the signal's amplitude and
    // sample rate.
    if (r.sweep) {
        w.wave = WaveForm::Wave::Sine;
        w.first = (r.frequencyHz * 2) * kCircle;
        w.divisor = t.sampleRateHz;
        return w;
    }
    switch (kindRules(t.filterKind).testWave) {
        case TestWave::Constant:
            break;
        case TestWave::HalfRateCosine:
            w.wave = WaveForm::Wave::Cosine;
            w.first = kCircle;
            break;
        case TestWave::CentreSine:
            w.wave = WaveForm::Wave::Sine;
            w.first = kFullCircle;
            w.second = t.bandCentreHz;
            w.divisor = t.sampleRateHz;
            break;
    }
    return w;
}

namespace {

// computeRunInput with the run's wave form already made.
std::int32_t waveSamples(LaneIsa isa, const WaveForm& w, const RunSignal& r, std::int32_t first,
                         std::int32_t last, double* out) {
    // An empty range must not reach the constant branch, which evaluates a sample even when none
    // is wanted.
    if (first > last) {
        return 0;
    }
    if (w.wave == WaveForm::Wave::Constant) {
        // Round(amplitude) whatever n is: one sample gives them all (or the error).
        std::fill(out + first, out + last + 1,
                  runInputSample(r.signal, r.sweep, r.frequencyHz, first));
        return 0;
    }
#if defined(__x86_64__)
    switch (isa) {
        case LaneIsa::Avx512:
            return waveSamplesAvx512(w, r, first, last, out);
        case LaneIsa::Avx2:
            return waveSamplesAvx2(w, r, first, last, out);
        case LaneIsa::Baseline:
            break;
    }
#else
    (void)isa;
#endif
    return waveSamplesBaseline(w, r, first, last, out);
}

}  // namespace

std::int32_t computeRunInput(LaneIsa isa, const RunSignal& r, std::int32_t first, std::int32_t last,
                             double* out) {
    return waveSamples(isa, waveFormOf(r), r, first, last, out);
}

RunInput startRunInput(const RunSignal& r, double* out) {
    RunInput input;
    input.signal = r;
    input.form = waveFormOf(r);
    input.out = out;
    return input;
}

void completeThrough(LaneIsa isa, RunInput& input, std::int32_t n, std::int32_t aheadTo,
                     std::int64_t& fallbacks) {
    // The kernel may already have passed n: with next = 9, n = 12 computes 9 to 12, while n = 8
    // computes nothing.
    if (input.next <= n) {
        fallbacks += waveSamples(isa, input.form, input.signal, input.next, n, input.out);
        input.next = n + 1;
    }
    // Set again on each call because computeAhead zeroes it at an unsure vector. Zero also keeps
    // constants out of computeAhead, whose waveVector would treat them as a sine.
    input.ahead = input.form.wave == WaveForm::Wave::Constant ? 0 : aheadTo;
}

}  // namespace zel
