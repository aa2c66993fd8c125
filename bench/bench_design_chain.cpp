// The whole design chain, from the specification to the normalised cascade, for the largest
// designs the cascade holds: band kinds of order 20 (twenty sections from ten quartics, and
// ten more quartics for the Zolotarev numerators) and a low-pass Zolotarev of order 40.
#include <benchmark/benchmark.h>

#include "app/design_state.h"
#include "design/design_chain.h"

namespace zel {
namespace {

DesignState specification(std::uint8_t kind, std::uint8_t approximation) {
    DesignState s;
    s.filterKind = kind;
    s.approximationKind = approximation;
    s.sampleRateHz = 8000;
    s.stopAttenuationDb = 40;
    s.passRippleDb = 1;
    s.polyDegree = 4;
    switch (kind) {
        case LowPass:
            s.passEdgeHighHz = 1000;
            s.stopEdgeHighHz = 1500;
            break;
        case BandPass:
            s.stopEdgeLowHz = 800;
            s.passEdgeLowHz = 1000;
            s.passEdgeHighHz = 1500;
            s.stopEdgeHighHz = 1800;
            break;
        case BandStop:
            s.passEdgeLowHz = 1000;
            s.stopEdgeLowHz = 1200;
            s.stopEdgeHighHz = 1600;
            s.passEdgeHighHz = 1900;
            break;
    }
    return s;
}

// The estimate runs as in a real design; its order is then replaced by the largest that fits.
void designChain(benchmark::State& state, std::uint8_t kind, std::uint8_t approximation,
                 std::int16_t order) {
    const DesignState spec = specification(kind, approximation);
    for (auto _ : state) {
        DesignState s = spec;
        normaliseSpecification(s);
        estimateOrder(s);
        s.order = order;
        buildPrototype(s);
        computeSections(s);
        normaliseSections(s);
        benchmark::DoNotOptimize(s.overallGain);
        benchmark::DoNotOptimize(s.sectionCoeffs);
    }
}

BENCHMARK_CAPTURE(designChain, BandPassButterworth20, BandPass, Butterworth, 20);
BENCHMARK_CAPTURE(designChain, BandPassChebyshev20, BandPass, Chebyshev, 20);
BENCHMARK_CAPTURE(designChain, BandPassZolotarev20, BandPass, Zolotarev, 20);
BENCHMARK_CAPTURE(designChain, BandStopButterworth20, BandStop, Butterworth, 20);
BENCHMARK_CAPTURE(designChain, BandStopChebyshev20, BandStop, Chebyshev, 20);
BENCHMARK_CAPTURE(designChain, BandStopZolotarev20, BandStop, Zolotarev, 20);
BENCHMARK_CAPTURE(designChain, LowPassZolotarev40, LowPass, Zolotarev, 40);

}  // namespace
}  // namespace zel
