// The wavefront kernel for any processor: two lanes, rounding without a rounding instruction.
#include "fixedpoint/wavefront_kernel_body.h"

namespace zel {

bool advanceWavefrontBaseline(WavefrontCascade& c, WavefrontHistory& h, const double* input,
                              std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead) {
    return advance(c, h, input, firstStep, lastStep, ahead);
}

void countOverflowsBaseline(const WavefrontCascade& c, const WavefrontHistory& h,
                            std::int32_t first, std::int32_t last, LaneOverflows& overflows) {
    countOverflowsIn(c, h, first, last, overflows);
}

}  // namespace zel
