// The fast test signal for AVX2, built with its compiler flag on x86-64.
#if defined(__x86_64__)
#include "fixedpoint/fast_signal_body.h"

namespace zel {

std::int32_t waveSamplesAvx2(const WaveForm& w, const RunSignal& r, std::int32_t first,
                             std::int32_t last, double* out) {
    return waveSamples(w, r, first, last, out);
}

}  // namespace zel
#endif
