// The whole design pass, from the specification to the normalised cascade, for the largest
// designs the cascade holds: band kinds of order 20 (twenty sections from ten quartics, and
// ten more quartics for the Zolotarev numerators) and a low-pass Zolotarev of order 40. The
// attenuation of each case is the least that makes the order estimate reach that order.
#include <benchmark/benchmark.h>

#include <string>

#include "model/design_state.h"
#include "pipeline/stages.h"

namespace zel {
namespace {

DesignState specification(FilterKind kind, std::uint8_t approximation, double As) {
    DesignState s;
    s.spec.filterKind = kind;
    s.spec.approximationKind = approximation;
    s.spec.sampleRateHz = 8000;
    s.spec.stopAttenuationDb = As;
    s.spec.passRippleDb = 1;
    switch (kind) {
        case FilterKind::LowPass:
            s.spec.passEdgeHighHz = 1000;
            s.spec.stopEdgeHighHz = 1500;
            break;
        case FilterKind::BandPass:
            s.spec.stopEdgeLowHz = 800;
            s.spec.passEdgeLowHz = 1000;
            s.spec.passEdgeHighHz = 1500;
            s.spec.stopEdgeHighHz = 1800;
            break;
        case FilterKind::BandStop:
            s.spec.passEdgeLowHz = 1000;
            s.spec.stopEdgeLowHz = 1200;
            s.spec.stopEdgeHighHz = 1600;
            s.spec.passEdgeHighHz = 1900;
            break;
    }
    return s;
}

void designChain(benchmark::State& state, FilterKind kind, std::uint8_t approximation, double As,
                 std::int16_t order) {
    const DesignState spec = specification(kind, approximation, As);
    StageHooks nothingBetween;
    for (auto _ : state) {
        DesignState s = spec;
        if (keepDesigned(designStages(s.spec, nothingBetween), s) || s.design.order != order) {
            state.SkipWithError(
                ("the design did not reach order " + std::to_string(order)).c_str());
            break;
        }
        benchmark::DoNotOptimize(s.design.overallGain);
        benchmark::DoNotOptimize(s.design.sectionCoeffs);
    }
}

BENCHMARK_CAPTURE(designChain, BandPassButterworth20, FilterKind::BandPass, Butterworth, 115, 20);
BENCHMARK_CAPTURE(designChain, BandPassChebyshev20, FilterKind::BandPass, Chebyshev, 213, 20);
BENCHMARK_CAPTURE(designChain, BandPassZolotarev20, FilterKind::BandPass, Zolotarev, 321, 20);
BENCHMARK_CAPTURE(designChain, BandStopButterworth20, FilterKind::BandStop, Butterworth, 118, 20);
BENCHMARK_CAPTURE(designChain, BandStopChebyshev20, FilterKind::BandStop, Chebyshev, 216, 20);
BENCHMARK_CAPTURE(designChain, BandStopZolotarev20, FilterKind::BandStop, Zolotarev, 324, 20);
BENCHMARK_CAPTURE(designChain, LowPassZolotarev40, FilterKind::LowPass, Zolotarev, 575, 40);

}  // namespace
}  // namespace zel
