// The word-length search over its full grid: coefficients 4..16 × ALU 8..32 (325 analyses)
// of a low-pass Zolotarev of 17 sections swept from 1 Hz to 4 kHz in steps of 4 Hz, on one
// thread and on every core. The speed-up is the ratio of the two wall times.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/explore.h"

namespace zel {
namespace {

const std::vector<std::string> kFullGrid{
    "--kind",  "lp",       "--approx", "zolotarev",     "--fs",  "8000",     "--pass",
    "250",     "--stop",   "252",      "--attenuation", "160",   "--ripple", "0.001",
    "--sweep", "1:4000:4", "--coeff",  "4:16",          "--alu", "8:32"};

void exploreFullGrid(benchmark::State& state) {
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Explore, kFullGrid);
    auto base = std::make_unique<HeadlessDesign>();
    const DesignOptions completed = prepareCascade(options, *base);
    if (base->state.design.sectionCount != 17) {
        state.SkipWithError("the design is not the one of 17 sections");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    std::size_t analyses = 0;
    for (auto _ : state) {
        const ExploreResult result = exploreGrid(*base, completed, threads, {});
        analyses = result.grid.size();
        benchmark::DoNotOptimize(result.grid.data());
    }
    state.counters["analyses"] = static_cast<double>(analyses);
    state.counters["threads"] = threads;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

BENCHMARK(exploreFullGrid)
    ->Arg(1)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace zel
