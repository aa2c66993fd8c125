// The fast test signal for any processor, from std::sin and std::cos.
#include "fixedpoint/fast_signal_body.h"

namespace zel {

std::int32_t waveSamplesBaseline(const WaveForm& w, const RunSignal& r, std::int32_t first,
                                 std::int32_t last, double* out) {
    return waveSamples(w, r, first, last, out);
}

}  // namespace zel
