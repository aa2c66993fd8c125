// The wavefront kernel for AVX-512 (F and DQ), built with its compiler flag on x86-64.
#if defined(__x86_64__)
#include "fixedpoint/wavefront_kernel_body.h"

namespace zel {

bool advanceWavefrontAvx512(WavefrontCascade& c, WavefrontHistory& h, const double* input,
                            std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead) {
    return advance(c, h, input, firstStep, lastStep, ahead);
}

void countOverflowsAvx512(const WavefrontCascade& c, const WavefrontHistory& h, std::int32_t first,
                          std::int32_t last, LaneOverflows& overflows) {
    countOverflowsIn(c, h, first, last, overflows);
}

}  // namespace zel
#endif
