/*
 * Prepares a wavefront cascade's limits and routes its work to the kernel built for a chosen
 * instruction set. setAluWordLength and stepsStayFinite deal with the constants, the second
 * reading the limit that the first sets. The remaining functions find what the processor supports
 * and forward each call to the matching implementation.
 */
#include "fixedpoint/wavefront_kernel.h"

#include <cmath>
#include <initializer_list>

#include "fixedpoint/simulator.h"

namespace zel {

void setAluWordLength(WavefrontCascade& c, std::int16_t aluBits) {
    const double power = powerOfTwo(aluBits - 1);
    c.reported = power < kAluCeiling ? power : kAluCeiling;
    // The clamp follows the rounding, so its bound must itself be a rounded value, while reported
    // keeps the unrounded limit. With 12 bits both are 2048.
    c.limit = std::nearbyint(c.reported);
}

bool stepsStayFinite(const WavefrontCascade& c) {
    // Inputs and stored values stay below 2^16: three terms of at most 1e300 * 2^16 each.
    constexpr double kLargest = 1e300;
    for (int lane = 0; lane < c.sectionCount; ++lane) {
        for (const LaneRow* row : {&c.g, &c.gB1, &c.a1, &c.gB2, &c.a2}) {
            // Written as a negated <= so that a NaN constant is refused too; a plain > would let
            // it through.
            if (!(std::fabs(row->lane[lane]) <= kLargest)) {
                return false;
            }
        }
    }
    return c.limit <= kAluCeiling;
}

bool laneIsaAvailable(LaneIsa isa) {
#if defined(__x86_64__)
    switch (isa) {
        case LaneIsa::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
        case LaneIsa::Avx2:
            return __builtin_cpu_supports("avx2");
        case LaneIsa::Baseline:
            return true;
    }
    return false;
#else
    return isa == LaneIsa::Baseline;
#endif
}

std::vector<LaneIsa> availableLaneIsas() {
    std::vector<LaneIsa> isas;
    // The order matters: bestLaneIsa takes the last entry as the widest. Baseline is available
    // everywhere, so the list is never empty.
    for (LaneIsa isa : {LaneIsa::Baseline, LaneIsa::Avx2, LaneIsa::Avx512}) {
        if (laneIsaAvailable(isa)) {
            isas.push_back(isa);
        }
    }
    return isas;
}

LaneIsa bestLaneIsa() {
    return availableLaneIsas().back();
}

const char* laneIsaName(LaneIsa isa) {
    switch (isa) {
        case LaneIsa::Avx512:
            return "AVX-512 (F, DQ)";
        case LaneIsa::Avx2:
            return "AVX2";
        case LaneIsa::Baseline:
            break;
    }
#if defined(__x86_64__)
    return "SSE2";
#else
    return "без векторных расширений";
#endif
}

bool advanceWavefront(LaneIsa isa, WavefrontCascade& c, WavefrontHistory& h, const double* input,
                      std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead) {
#if defined(__x86_64__)
    // The caller must pass a kind that laneIsaAvailable accepts, since unsupported instructions
    // would stop the program. Off x86-64 the argument is ignored and the baseline runs.
    switch (isa) {
        case LaneIsa::Avx512:
            return advanceWavefrontAvx512(c, h, input, firstStep, lastStep, ahead);
        case LaneIsa::Avx2:
            return advanceWavefrontAvx2(c, h, input, firstStep, lastStep, ahead);
        case LaneIsa::Baseline:
            break;
    }
#else
    (void)isa;
#endif
    return advanceWavefrontBaseline(c, h, input, firstStep, lastStep, ahead);
}

void countOverflows(LaneIsa isa, const WavefrontCascade& c, const WavefrontHistory& h,
                    std::int32_t first, std::int32_t last, LaneOverflows& overflows) {
#if defined(__x86_64__)
    switch (isa) {
        case LaneIsa::Avx512:
            return countOverflowsAvx512(c, h, first, last, overflows);
        case LaneIsa::Avx2:
            return countOverflowsAvx2(c, h, first, last, overflows);
        case LaneIsa::Baseline:
            break;
    }
#else
    (void)isa;
#endif
    countOverflowsBaseline(c, h, first, last, overflows);
}

}  // namespace zel
