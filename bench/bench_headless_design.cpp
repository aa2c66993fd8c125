// A headless run of the heaviest design the analysis takes (a band-pass of 20 sections, 6000
// samples per run, 1000 sweep frequencies) against the analysis alone on the same design: the
// run adds the design, the overflow map and the report, which should cost little beside it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "fixedpoint/analysis.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reports.h"

namespace zel {
namespace {

const std::vector<std::string> kHeaviest{"--kind",   "bp",      "--approx",      "butterworth",
                                         "--fs",     "48000",   "--pass",        "500,560",
                                         "--stop",   "470,600", "--attenuation", "120",
                                         "--ripple", "1",       "--sweep",       "20:24000:24"};

bool isHeaviest(const DesignState& s) {
    return s.design.sectionCount == 20 && s.analysis.sampleCount == 6000 &&
           s.analysis.responseCount == 1000;
}

void headlessRun(benchmark::State& state, ReportFormat format) {
    DesignOptions options = parseHeadlessOptions(HeadlessCommand::Design, kHeaviest);
    options.format = format;
    for (auto _ : state) {
        auto design = std::make_unique<HeadlessDesign>();
        runHeadlessDesign(options, *design);
        if (!isHeaviest(design->state)) {
            state.SkipWithError("the design is not the heaviest one");
            break;
        }
        benchmark::DoNotOptimize(formatReport(reportedDesign(*design), options));
    }
}

// The sweep and the reference run again on the quantised, scaled design of a headless run.
void analysisAlone(benchmark::State& state) {
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, kHeaviest), *design);
    if (!isHeaviest(design->state)) {
        state.SkipWithError("the design is not the heaviest one");
        return;
    }
    auto s = std::make_unique<DesignState>();
    for (auto _ : state) {
        *s = design->state;
        runScalingPass(s->spec, s->quantised.cascade, s->real, s->analysis);
        const auto sweep =
            runSweep(sweepCascadeOf(s->spec, s->quantised.cascade, s->real, s->analysis), s->real);
        benchmark::DoNotOptimize(sweep->referenceAmplitude);
    }
}

BENCHMARK(analysisAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headlessRun, Text, ReportFormat::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headlessRun, Json, ReportFormat::Json)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headlessRun, Csv, ReportFormat::Csv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(headlessRun, CHeader, ReportFormat::C)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel
