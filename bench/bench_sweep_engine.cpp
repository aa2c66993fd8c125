// The fixed-point sweep: the engine (on the widest lanes and on each kind of lanes) against the
// per-sample reference, in nanoseconds per section-sample (one section computing one sample),
// on band-stop cascades of 1 to 20 sections whose runs never settle (the settle threshold is 0,
// so every run takes all 6000 samples), with the share of test-signal samples that fell back to
// std::sin; the kernel alone at every section count (where the lanes fill a vector); the test
// signal alone; and the whole worst-case analysis, 20 sections x 6000 samples x 1000
// frequencies, through runSweep with the progress display drawing into the console model of a
// device that presents as the terminal does. bench/compare_with_scipy.sh runs these beside
// scipy.signal.sosfilt.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "design/design_chain.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/fast_signal.h"
#include "fixedpoint/quantisation.h"
#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep.h"
#include "fixedpoint/sweep_engine.h"
#include "fixedpoint/wavefront_kernel.h"
#include "model/design_state.h"
#include "platform/console.h"
#include "platform/terminal/throttle.h"
#include "ui/progress_display.h"

namespace zel {
namespace {

constexpr std::int32_t kRunSamples = 6000;
constexpr int kRunsPerIteration = 40;

// A band-stop Butterworth cascade of exactly `sections` sections (the band kinds make one
// section per prototype pole), quantised to 16-bit coefficients, 16-bit arithmetic, scaled.
DesignState bandStopCascade(int sections) {
    DesignState s;
    s.spec.filterKind = FilterKind::BandStop;
    s.spec.approximationKind = Butterworth;
    s.spec.sampleRateHz = 8000;
    s.spec.passEdgeLowHz = 1000;
    s.spec.stopEdgeLowHz = 1200;
    s.spec.stopEdgeHighHz = 1600;
    s.spec.passEdgeHighHz = 1900;
    s.spec.stopAttenuationDb = 40;
    s.spec.passRippleDb = 1;
    normaliseSpecification(s.spec, s.design);
    s.design.order = static_cast<std::int16_t>(sections);
    buildPrototype(s.spec, s.design.order, s.design.prototypeStopEdge, s.design);
    computeSections(s.spec, s.design);
    s.design = normaliseSections(s.design);
    if (s.design.sectionCount != sections) {
        throw std::logic_error("the band-stop design has another number of sections");
    }
    s.real.adcBits = 12;
    s.real.aluBits = 16;
    s.real.coeffBits = 16;
    s.real.signalAmplitude = 2000;
    s.design = quantiseCascade(s.design, s.real.coeffBits).cascade;
    s.analysis.periodCount = computePeriodCount(s.spec, s.design);
    s.analysis.sampleCount = kRunSamples;
    runScalingPass(s.spec, s.design, s.real, s.analysis);
    s.real.sweepStartHz = 100;
    s.real.sweepStepHz = 10;
    s.real.sweepEndHz = 100 + 10 * (kRunsPerIteration + 0.5);
    return s;
}

// kRunsPerIteration sweep frequencies, each run made to take all its samples.
template <typename RunOne>
void unsettledRuns(const DesignState& s, RunOne runOne) {
    const SweepCascade sweep = sweepCascadeOf(s.spec, s.design, s.real, s.analysis);
    double frequencyHz = s.real.sweepStartHz;
    for (int run = 0; run < kRunsPerIteration; ++run) {
        RunWork work;
        work.settleThreshold = 0;
        benchmark::DoNotOptimize(runOne(RunSetup{sweep, {true, frequencyHz}}, work));
        frequencyHz = frequencyHz + s.real.sweepStepHz;
    }
}

void reportPerSectionSample(benchmark::State& state, int sections) {
    const double sectionSamples = static_cast<double>(sections) * kRunSamples * kRunsPerIteration;
    state.counters["ns_per_section_sample"] =
        benchmark::Counter(sectionSamples * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// The sections of the comparison with scipy.signal.sosfilt (bench/compare_with_scipy.sh).
void comparedSections(benchmark::internal::Benchmark* b) {
    for (int sections : {1, 2, 3, 5, 10, 15, 20}) {
        b->Arg(sections);
    }
}

void reportFallbacks(benchmark::State& state, const SweepEngine& engine) {
    state.counters["signal_fallbacks_per_million"] = 1e6 *
                                                     static_cast<double>(engine.signalFallbacks()) /
                                                     static_cast<double>(engine.signalSamples());
}

void engineRuns(benchmark::State& state, LaneIsa isa, int sections) {
    if (!laneIsaAvailable(isa)) {
        state.SkipWithError("this processor lacks these instructions");
        return;
    }
    const DesignState design = bandStopCascade(sections);
    SweepEngine engine({isa});
    for (auto _ : state) {
        unsettledRuns(design, [&engine](const RunSetup& setup, RunWork& work) {
            return engine.run(setup, work);
        });
    }
    reportPerSectionSample(state, sections);
    reportFallbacks(state, engine);
}

// On the widest lanes this processor has, as the program runs.
void BM_EngineRuns(benchmark::State& state) {
    engineRuns(state, bestLaneIsa(), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EngineRuns)->Apply(comparedSections)->Unit(benchmark::kMillisecond);

// On lanes of a given width: 0 baseline (SSE2), 1 AVX2, 2 AVX-512.
void BM_EngineRunsOnLanes(benchmark::State& state) {
    engineRuns(state, static_cast<LaneIsa>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_EngineRunsOnLanes)
    ->ArgNames({"isa", "sections"})
    ->ArgsProduct({{0, 1, 2}, {1, 2, 3, 5, 10, 15, 20}})
    ->Unit(benchmark::kMillisecond);

void BM_ReferenceRuns(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const DesignState design = bandStopCascade(sections);
    for (auto _ : state) {
        unsettledRuns(design, runFixedPoint);
    }
    reportPerSectionSample(state, sections);
}
BENCHMARK(BM_ReferenceRuns)->Apply(comparedSections)->Unit(benchmark::kMillisecond);

// Presents at most every frame interval and polls keys at most every poll interval, as the
// terminal device does, with nothing behind it.
class PacedDevice final : public Device {
  public:
    void present(const TextScreen& screen) override {
        benchmark::DoNotOptimize(screen.cell(38, 11));
        ++frames;
    }
    void presentThrottled(const TextScreen& screen) override {
        if (frames_.due()) {
            present(screen);
        }
    }
    void presentPicture(const Picture&) override {}
    bool canShowPictures() const override { return false; }
    Key waitKey(const TextScreen&) override { return ordinaryKey(kEnter); }
    bool keyWaiting() override {
        if (keyPolls_.due()) {
            ++polls;
        }
        return false;
    }
    void pause(const TextScreen&, int) override {}
    void tone(const TextScreen&, int, int) override {}

    std::int64_t frames = 0;
    std::int64_t polls = 0;

  private:
    Throttle frames_{kFrameInterval};
    Throttle keyPolls_{kKeyPollInterval};
};

// 1000 frequencies across the stop band with the settle threshold of 2^(adcBits-1)/100 kept
// at 0 by the quiet output there: no run ends early.
DesignState worstCase() {
    DesignState s = bandStopCascade(20);
    s.real.adcBits = 1;
    s.real.sweepStartHz = 1300;
    s.real.sweepStepHz = 0.1;
    s.real.sweepEndHz = 1300 + 0.1 * 999.5;
    s.real.sweepPointCount = 999;
    return s;
}

void runWorstCase(benchmark::State& state, bool display) {
    const DesignState design = worstCase();
    PacedDevice device;
    resetConsole();
    attachDevice(device);
    std::int64_t samples = 0;
    for (auto _ : state) {
        const SweepCascade sweep =
            sweepCascadeOf(design.spec, design.design, design.real, design.analysis);
        ProgressDisplay shown;
        samples = runSweep(sweep, design.real, display ? shown.progress() : SweepProgress{})
                      ->iterationCount -
                  1;
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["frames"] = static_cast<double>(device.frames);
}

void BM_WorstCaseAnalysis(benchmark::State& state) {
    runWorstCase(state, state.range(0) == 1);
}
BENCHMARK(BM_WorstCaseAnalysis)
    ->ArgName("display")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What limits the short cascades: the kernel alone on each instruction set, one block of steps
// after another (section k's output feeds section k + 1 one step later, every step waits for
// the two roundings and saturations of the step before), at every section count: the time of a
// step rises where the sections need one vector more.
void BM_WavefrontKernel(benchmark::State& state) {
    const auto isa = static_cast<LaneIsa>(state.range(0));
    const int sections = static_cast<int>(state.range(1));
    if (!laneIsaAvailable(isa)) {
        state.SkipWithError("this processor lacks these instructions");
        return;
    }
    auto c = std::make_unique<WavefrontCascade>();
    auto h = std::make_unique<WavefrontHistory>();
    c->sectionCount = sections;
    for (int lane = 0; lane < sections; ++lane) {
        c->g.lane[lane] = 0.5;
        c->gB1.lane[lane] = 0.3;
        c->a1.lane[lane] = -1.2;
        c->gB2.lane[lane] = 0.1;
        c->a2.lane[lane] = 0.6;
    }
    setAluWordLength(*c, 16);
    c->neverNaN = stepsStayFinite(*c);
    const std::vector<double> input(kRunSamples + kWavefrontBlock + 1, 1000.0);
    constexpr std::int32_t kSteps = kRunSamples / kWavefrontBlock * kWavefrontBlock;
    for (auto _ : state) {
        for (std::int32_t t = 1; t <= kSteps; t += kWavefrontBlock) {
            benchmark::DoNotOptimize(
                advanceWavefront(isa, *c, *h, input.data(), t, t + kWavefrontBlock - 1));
        }
    }
    state.counters["ns_per_section_sample"] = benchmark::Counter(
        static_cast<double>(sections) * kSteps * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WavefrontKernel)
    ->ArgNames({"isa", "sections"})
    ->ArgsProduct({{0, 1, 2}, benchmark::CreateDenseRange(1, kMaxSections, 1)});

// The test signal alone: one sample from std::sin, and samples a block at a time from the
// vectorised sine on each instruction set, with the share that fell back to std::sin.
void BM_TestSignalSample(benchmark::State& state) {
    std::int32_t n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sweepSample(n, 2000, 8000, 1234.5));
        n = n % kRunSamples + 1;
    }
}
BENCHMARK(BM_TestSignalSample);

void BM_FastTestSignal(benchmark::State& state) {
    const auto isa = static_cast<LaneIsa>(state.range(0));
    if (!laneIsaAvailable(isa)) {
        state.SkipWithError("this processor lacks these instructions");
        return;
    }
    const TestSignal signal{FilterKind::BandStop, 0, 8000, 2000};
    std::vector<double> out(kRunSamples + 1);
    double frequencyHz = 1234.5;
    std::int64_t fallbacks = 0;
    std::int64_t samples = 0;
    for (auto _ : state) {
        fallbacks += computeRunInput(isa, {signal, true, frequencyHz}, 1, kRunSamples, out.data());
        samples += kRunSamples;
        benchmark::DoNotOptimize(out.data());
        frequencyHz += 0.1;
    }
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(kRunSamples) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["fallbacks_per_million"] =
        1e6 * static_cast<double>(fallbacks) / static_cast<double>(samples);
}
BENCHMARK(BM_FastTestSignal)->ArgName("isa")->DenseRange(0, 2);

}  // namespace
}  // namespace zel
