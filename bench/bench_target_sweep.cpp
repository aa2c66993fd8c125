// The sweep's runs on every arithmetic, in nanoseconds per section-sample (one section computing
// one sample), on band-stop cascades of 3 and 20 sections designed as `zelmorin design` designs
// them, whose runs never settle (the settle threshold is 0): the program's own engine, and the
// target engine running each target's block path a stage at a time. The target is at most
// twice the native engine's time per section-sample.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixedpoint/analysis.h"
#include "fixedpoint/sweep_engine.h"
#include "fixedpoint/target_engine.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "pipeline/stages.h"

namespace zel {
namespace {

constexpr int kRunsPerIteration = 20;

// A band-stop Butterworth design of `sections` sections (the band kinds make one per prototype
// pole; the attenuation sets the order) realised on the arithmetic.
struct Realised {
    std::unique_ptr<HeadlessDesign> design;
    std::unique_ptr<AnalysisResult> result;
};
Realised realised(int sections, const std::string& arithmetic) {
    const std::string attenuation = sections == 3 ? "10" : "120";
    std::vector<std::string> arguments{
        "--kind",    "bs",        "--approx",     "butterworth", "--fs",          "8000",
        "--pass",    "1000,1900", "--stop",       "1200,1600",   "--attenuation", attenuation,
        "--ripple",  "1",         "--amplitude",  "1000",        "--sweep",       "100:4000:10",
        "--samples", "6000",      "--arithmetic", arithmetic};
    Realised r{std::make_unique<HeadlessDesign>(), nullptr};
    const DesignOptions options =
        prepareCascade(parseHeadlessOptions(HeadlessCommand::Design, arguments), *r.design);
    DesignState& s = r.design->state;
    applyRealisation(options, s.spec, s.real);
    StageHooks nothing;
    r.result = realisationStages(s.spec, s.design, s.real, nothing);
    // Runs as long as a run can be, so that a run's start costs nothing beside it.
    r.result->analysis.sampleCount = kMaxOutputSamples;
    if (r.result->quantised.cascade.sectionCount != sections) {
        throw std::logic_error("the band-stop design has another number of sections");
    }
    return r;
}

template <typename Engine>
void unsettledRuns(benchmark::State& state, const Realised& r, Engine& engine) {
    const SweepCascade sweep = sweepCascadeOf(r.design->state.spec, r.result->quantised.cascade,
                                              r.result->real, r.result->analysis);
    auto work = std::make_unique<RunWork>();
    for (auto _ : state) {
        double frequencyHz = 100;
        for (int run = 0; run < kRunsPerIteration; ++run) {
            work->settleThreshold = 0;
            benchmark::DoNotOptimize(engine.run(RunSetup{sweep, {true, frequencyHz}}, *work));
            frequencyHz += 10;
        }
    }
    const double sectionSamples = static_cast<double>(r.result->quantised.cascade.sectionCount) *
                                  r.result->analysis.sampleCount * kRunsPerIteration;
    state.counters["ns_per_section_sample"] =
        benchmark::Counter(sectionSamples * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_NativeRuns(benchmark::State& state) {
    const Realised r = realised(static_cast<int>(state.range(0)), "native");
    SweepEngine engine;
    unsettledRuns(state, r, engine);
}
BENCHMARK(BM_NativeRuns)->ArgName("sections")->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

const char* const kTargets[] = {"cmsis-q15", "cmsis-fast-q15", "cmsis-q31", "cmsis-fast-q31", "df1",
                                "tdf2"};

void BM_TargetRuns(benchmark::State& state) {
    const std::string arithmetic = kTargets[state.range(0)];
    state.SetLabel(arithmetic);
    const Realised r = realised(static_cast<int>(state.range(1)), arithmetic);
    TargetEngine engine(*r.result->arithmetic.target);
    unsettledRuns(state, r, engine);
}
BENCHMARK(BM_TargetRuns)
    ->ArgNames({"arithmetic", "sections"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {3, 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel
