// The fast test signal for any processor: SLEEF's SSE2 functions on x86-64; elsewhere the lanes
// take std::sin and std::cos themselves, which are the per-sample values by definition.
#include <cmath>

#if defined(__x86_64__)
#include <sleef.h>
#endif

#include "fixedpoint/fast_signal_body.h"

namespace zel {
namespace {

#if defined(__x86_64__)
Vec sine(Vec x) {
    return std::bit_cast<Vec>(Sleef_sind2_u10sse2(x));
}
Vec cosine(Vec x) {
    return std::bit_cast<Vec>(Sleef_cosd2_u10sse2(x));
}
#else
Vec sine(Vec x) {
    for (int i = 0; i < kLanes; ++i) {
        x[i] = std::sin(x[i]);
    }
    return x;
}
Vec cosine(Vec x) {
    for (int i = 0; i < kLanes; ++i) {
        x[i] = std::cos(x[i]);
    }
    return x;
}
#endif

}  // namespace

std::int32_t waveSamplesBaseline(const WaveForm& w, const RunSignal& r, std::int32_t first,
                                 std::int32_t last, double* out) {
    return waveSamples(w, r, sine, cosine, first, last, out);
}

}  // namespace zel
