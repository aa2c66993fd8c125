// The fixed-point analysis of designs that got through, on arbitrary word lengths, amplitudes
// and short sweeps: no crash, no undefined behaviour, no run-time error, and every response
// the result views are given is finite and not negative.
#include <cmath>
#include <cstdint>

#include "fixedpoint/signal_rules.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_design.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    zel::DesignOptions options = zel::fuzz::specificationFrom(input);
    if (!std::isfinite(options.sampleRateHz) || options.sampleRateHz <= 0) {
        return 0;
    }
    chooseRealisation(input, options);
    zel::HeadlessDesign design;
    if (zel::fuzz::designed(options, design)) {
        ZEL_FUZZ_CHECK(zel::fuzz::responsesFinite(design.state.analysis));
    }
    return 0;
}
