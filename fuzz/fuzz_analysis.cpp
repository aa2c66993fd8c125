// The fixed-point analysis of designs that got through, on arbitrary word lengths, amplitudes
// and short sweeps: no crash, no undefined behaviour, no run-time error, and every response
// the result views are given is finite and not negative.
#include <cmath>
#include <cstdint>

#include "fixedpoint/analysis.h"
#include "fixedpoint/quantisation.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_design.h"
#include "headless/design_run.h"
#include "platform/arith.h"
#include "ui/signal_rules.h"

namespace {

// The analysis' reports go nowhere; Esc is never pressed.
class Silent final : public zel::AnalysisSink {
  public:
    void frameRedraw(std::int32_t, std::int16_t) override {}
    void progress(std::int32_t) override {}
    bool escapePressed() override { return false; }
    void overflow(std::int16_t, std::int32_t) override {}
    void runDone(std::int16_t, const zel::SectionPeaks&) override {}
};

// Word lengths within the dialogs' rules, an amplitude the converter allows and a sweep of at
// most three frequencies (the runs are long; three show every path of the sweep).
void chooseRealisation(FuzzedDataProvider& input, zel::DesignOptions& options) {
    options.adcBits = input.ConsumeIntegralInRange<std::int16_t>(zel::kAdcBitsRule.smallest,
                                                                 zel::kAdcBitsRule.largest);
    options.aluBits = input.ConsumeIntegralInRange<std::int16_t>(zel::kAluBitsRule.smallest,
                                                                 zel::kAluBitsRule.largest);
    options.coeffBits = input.ConsumeIntegralInRange<std::int16_t>(zel::kCoeffBitsRule.smallest,
                                                                   zel::kCoeffBitsRule.largest);
    options.signalAmplitude = input.ConsumeFloatingPointInRange(
        0x1p-20, static_cast<double>(zel::largestAmplitude(*options.adcBits)));
    const double nyquist = options.sampleRateHz / 2;
    const double start = input.ConsumeFloatingPointInRange(0.0, nyquist);
    const double step = input.ConsumeFloatingPointInRange(nyquist / 8, nyquist);
    const int frequencies = input.ConsumeIntegralInRange(1, 3);
    options.sweep = zel::SweepOption{start, start + step * (frequencies - 1) + step / 2, step};
}

// The analysis in the order the program runs it after the dialogs.
void analyse(zel::DesignState& s) {
    s.sweepPointCount =
        zel::roundToInt16(zel::intPart((s.sweepEndHz - s.sweepFreqHz) / s.sweepStepHz));
    zel::quantiseDigits(s);
    zel::computePeriodCount(s);
    zel::applyQuantisation(s);
    s.sweepStartHz = s.sweepFreqHz;
    s.sweepActive = 1;
    zel::computeSampleCount(s);
    zel::runScalingPass(s);
    Silent sink;
    zel::runSweep(s, sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    zel::DesignOptions options = zel::fuzz::specificationFrom(input);
    if (!std::isfinite(options.sampleRateHz) || options.sampleRateHz <= 0) {
        return 0;
    }
    chooseRealisation(input, options);
    zel::HeadlessDesign design;
    try {
        zel::runHeadlessDesign(options, design);
    } catch (const zel::UsageError&) {
        return 0;
    } catch (const zel::DesignFailure&) {
        return 0;
    }
    zel::DesignState& s = design.state;
    analyse(s);
    ZEL_FUZZ_CHECK(s.responseCount >= 1 && s.responseCount <= zel::kMaxResponses);
    for (int i = 1; i <= s.responseCount; ++i) {
        ZEL_FUZZ_CHECK(std::isfinite(s.responseAmplitude[i]) && s.responseAmplitude[i] >= 0);
    }
    ZEL_FUZZ_CHECK(std::isfinite(s.referenceAmplitude) && s.referenceAmplitude >= 0);
    return 0;
}
