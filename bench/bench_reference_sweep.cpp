// The straightforward fixed-point sweep: the cost of one section-sample for cascades of 3, 10
// and 20 sections, and the whole analysis of the worst case (20 sections, 6000 samples at each
// of 1000 frequencies and the reference run, no run settling) with the progress display
// connected to the scripted device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "fixedpoint/analysis.h"
#include "fixedpoint/sweep.h"
#include "platform/console.h"
#include "tests/support/scripted_device.h"
#include "ui/progress_display.h"

namespace {

// Stable low-pass sections with unit gain at 0 Hz: zeros at z = -1, poles of radius 0.9 at
// angles spread over the pass band.
std::unique_ptr<zel::DesignState> cascade(int sections) {
    auto s = std::make_unique<zel::DesignState>();
    s->spec.filterKind = zel::FilterKind::LowPass;
    s->design.sectionCount = static_cast<std::int16_t>(sections);
    s->spec.sampleRateHz = 8000;
    s->real.signalAmplitude = 2048;
    s->real.adcBits = 12;
    s->real.aluBits = 24;
    s->analysis.sampleCount = zel::kMaxOutputSamples;
    for (int k = 1; k <= sections; ++k) {
        const double angle = 0.1 + 0.5 * k / sections;
        zel::Section& c = s->design.sectionCoeffs[k];
        c.b2 = 1;
        c.b1 = 2;
        c.a2 = 0.81;
        c.a1 = -1.8 * std::cos(angle);
        s->design.normFactor[k] = (1 + c.a1 + c.a2) / 4;
        s->analysis.measuredGain[k] = 1;
    }
    return s;
}

// One run of 6000 samples at 1000 Hz; a threshold of 0 never lets it settle.
void BM_ReferenceRun(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const auto s = cascade(sections);
    const zel::RunSetup setup{zel::sweepCascadeOf(s->spec, s->design, s->real, s->analysis),
                              {true, 1000}};
    for (auto _ : state) {
        zel::RunWork work;
        benchmark::DoNotOptimize(zel::runFixedPoint(setup, work));
    }
    const double sectionSamples =
        static_cast<double>(state.iterations()) * sections * zel::kMaxOutputSamples;
    // Shown in seconds with an SI prefix: "25n" is 25 ns per section-sample.
    state.counters["s_per_section_sample"] = benchmark::Counter(
        sectionSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceRun)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The last section passes nothing, so every output is 0 and so is every peak: a threshold of
// peak / 50 = 0 lets no run after the first settle; a converter word of 0 bits makes the first
// threshold Round(2^-1)/100 = 0 as well.
void BM_WorstCaseAnalysis(benchmark::State& state) {
    auto design = cascade(20);
    design->design.normFactor[20] = 0;
    design->real.adcBits = 0;
    zel::ScriptedDevice device;
    zel::resetConsole();
    zel::AttachedDevice attached(device);
    std::int32_t samples = 0;
    for (auto _ : state) {
        zel::DesignState& s = *design;
        s.real.sweepStartHz = 1;
        s.real.sweepEndHz = 1000.5;
        s.real.sweepStepHz = 1;
        s.real.sweepPointCount = 999;
        zel::ProgressDisplay display;
        samples = zel::runSweep(zel::sweepCascadeOf(s.spec, s.design, s.real, s.analysis), s.real,
                                display.progress(), {.plainRuns = state.range(0) == 0})
                      ->iterationCount -
                  1;
    }
    state.counters["samples"] = samples;
    state.counters["responses"] = design->analysis.responseCount;
}
// Argument 0: the straightforward per-sample runs; 1: the fast engine runSweep uses.
BENCHMARK(BM_WorstCaseAnalysis)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// Every section saturates on every sample: 8-bit words and an input sixteen times their
// limit. The overflow log takes every sample of every section, and the progress display
// replays each run's twenty boxes.
void BM_SaturatingRun(benchmark::State& state) {
    auto s = cascade(20);
    s->real.aluBits = 8;
    s->real.sweepStartHz = 0;
    s->real.sweepEndHz = 0.5;
    s->real.sweepStepHz = 1;
    const zel::SweepCascade sweep = zel::sweepCascadeOf(s->spec, s->design, s->real, s->analysis);
    zel::ScriptedDevice device;
    zel::resetConsole();
    zel::AttachedDevice attached(device);
    zel::ProgressDisplay display;
    std::int32_t samples = 0;
    for (auto _ : state) {
        samples =
            zel::runSweep(sweep, s->real, display.progress(), {.plainRuns = true})->iterationCount -
            1;
    }
    state.counters["samples"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * samples,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaturatingRun)->Unit(benchmark::kMillisecond);

}  // namespace
