// The fast test signal for AVX-512, built with its compiler flag on x86-64.
#if defined(__x86_64__)
#include <sleef.h>

#include "fixedpoint/fast_signal_body.h"

namespace zel {

std::int32_t waveSamplesAvx512(const WaveForm& w, const RunSignal& r, std::int32_t first,
                               std::int32_t last, double* out) {
    const auto sine = [](Vec x) { return std::bit_cast<Vec>(Sleef_sind8_u10avx512f(x)); };
    const auto cosine = [](Vec x) { return std::bit_cast<Vec>(Sleef_cosd8_u10avx512f(x)); };
    return waveSamples(w, r, sine, cosine, first, last, out);
}

}  // namespace zel
#endif
