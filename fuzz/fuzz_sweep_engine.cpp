// The fast sweep engine against the per-sample reference on cascades made of arbitrary numbers:
// coefficients, factors and gains of any size (infinite and NaN now and then), word lengths
// and amplitudes the dialogs allow, short runs and a few frequencies. Every variant of the
// engine this processor runs must leave the same bits and report the same runs.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "fixedpoint/analysis.h"
#include "fixedpoint/signal_rules.h"
#include "fixedpoint/sweep_engine.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_design.h"
#include "tests/support/analysis_recorder.h"
#include "tests/support/sweep_comparison.h"

namespace {

// Mostly the size of the numbers a design makes, now and then any double at all.
double constant(FuzzedDataProvider& input) {
    return zel::fuzz::valueIn(input, -4.0, 4.0);
}

zel::DesignState cascadeFrom(FuzzedDataProvider& input) {
    zel::DesignState s{};
    s.spec.filterKind =
        static_cast<zel::FilterKind>(input.ConsumeIntegralInRange<std::uint8_t>(1, 4));
    s.design.sectionCount = input.ConsumeIntegralInRange<std::int16_t>(1, zel::kMaxSections);
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        // The four terms the runs read (b0 and a0 are taken as 1), in the corpus's order.
        zel::Section& section = s.design.sectionCoeffs[k];
        section.b2 = constant(input);
        section.b1 = constant(input);
        section.a2 = constant(input);
        section.a1 = constant(input);
        s.design.normFactor[k] = constant(input);
        s.analysis.measuredGain[k] = constant(input);
    }
    s.real.adcBits = input.ConsumeIntegralInRange<std::int16_t>(zel::kAdcBitsRule.smallest,
                                                                zel::kAdcBitsRule.largest);
    s.real.aluBits = input.ConsumeIntegralInRange<std::int16_t>(zel::kAluBitsRule.smallest,
                                                                zel::kAluBitsRule.largest);
    s.real.signalAmplitude = input.ConsumeFloatingPointInRange(
        0.0, static_cast<double>(zel::largestAmplitude(s.real.adcBits)));
    s.spec.sampleRateHz = 8000;
    s.design.bandCentreHz = input.ConsumeFloatingPointInRange(0.0, 4000.0);
    s.analysis.sampleCount = input.ConsumeIntegralInRange<std::int32_t>(0, 300);
    s.real.sweepStartHz = input.ConsumeFloatingPointInRange(0.0, 4000.0);
    s.real.sweepStepHz = input.ConsumeFloatingPointInRange(1.0, 4000.0);
    s.real.sweepEndHz =
        s.real.sweepStartHz + s.real.sweepStepHz * input.ConsumeFloatingPointInRange(0.0, 4.0);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const zel::DesignState design = cascadeFrom(input);
    zel::DesignState reference = design;
    zel::RunRecorder referenceRuns;
    const auto referenceResult =
        zel::sweepState(reference, referenceRuns.progress(), {.plainRuns = true});
    for (zel::LaneIsa isa : zel::availableLaneIsas()) {
        zel::DesignState engine = design;
        zel::RunRecorder engineRuns;
        const auto engineResult = zel::sweepState(engine, engineRuns.progress(), {.isa = isa});
        const auto difference = zel::firstSweepDifference(*engineResult, engineRuns.runs,
                                                          *referenceResult, referenceRuns.runs);
        if (difference) {
            std::fprintf(stderr, "lanes %d: %s\n", static_cast<int>(isa), difference->c_str());
        }
        ZEL_FUZZ_CHECK(!difference);
    }
    return 0;
}
