// The fast sweep engine against the per-sample reference on cascades made of arbitrary numbers:
// coefficients, factors and gains of any size (infinite and NaN now and then), word lengths
// and amplitudes the dialogs allow, short runs and a few frequencies. Every variant of the
// engine this processor runs must leave the same bits and tell the sink the same things.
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
    s.filterKind = input.ConsumeIntegralInRange<std::uint8_t>(zel::LowPass, zel::BandStop);
    s.sectionCount = input.ConsumeIntegralInRange<std::int16_t>(1, zel::kMaxSections);
    for (int k = 1; k <= s.sectionCount; ++k) {
        for (int part = 1; part <= 2; ++part) {
            for (int term = 1; term <= 2; ++term) {
                s.sectionCoeffs[k].coef[part][term] = constant(input);
            }
        }
        s.normFactor[k] = constant(input);
        s.measuredGain[k] = constant(input);
    }
    s.adcBits = input.ConsumeIntegralInRange<std::int16_t>(zel::kAdcBitsRule.smallest,
                                                           zel::kAdcBitsRule.largest);
    s.aluBits = input.ConsumeIntegralInRange<std::int16_t>(zel::kAluBitsRule.smallest,
                                                           zel::kAluBitsRule.largest);
    s.signalAmplitude = input.ConsumeFloatingPointInRange(
        0.0, static_cast<double>(zel::largestAmplitude(s.adcBits)));
    s.sampleRateHz = 8000;
    s.bandCentreHz = input.ConsumeFloatingPointInRange(0.0, 4000.0);
    s.sampleCount = input.ConsumeIntegralInRange<std::int32_t>(0, 300);
    s.sweepFreqHz = input.ConsumeFloatingPointInRange(0.0, 4000.0);
    s.sweepStepHz = input.ConsumeFloatingPointInRange(1.0, 4000.0);
    s.sweepEndHz = s.sweepFreqHz + s.sweepStepHz * input.ConsumeFloatingPointInRange(0.0, 4.0);
    s.sweepStartHz = s.sweepFreqHz;
    s.sweepActive = true;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const zel::DesignState design = cascadeFrom(input);
    zel::DesignState reference = design;
    zel::AnalysisRecorder referenceEvents;
    const auto referenceWork = std::make_unique<zel::RunWork>();
    zel::runSweepWith(reference, referenceEvents, zel::runFixedPoint, *referenceWork);
    for (zel::LaneIsa isa : zel::availableLaneIsas()) {
        zel::DesignState engine = design;
        zel::AnalysisRecorder engineEvents;
        const auto engineWork = std::make_unique<zel::RunWork>();
        zel::runSweepOnEngine(engine, engineEvents, {isa}, *engineWork);
        const auto difference = zel::firstSweepDifference(
            engine, *engineWork, engineEvents, reference, *referenceWork, referenceEvents);
        if (difference) {
            std::fprintf(stderr, "lanes %d: %s\n", static_cast<int>(isa), difference->c_str());
        }
        ZEL_FUZZ_CHECK(!difference);
    }
    return 0;
}
