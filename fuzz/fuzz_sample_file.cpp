// A sample file of arbitrary bytes for `zelmorin simulate --input`: it is refused with a message
// or read into 1..10^7 converter words that all fit the converter, never crashing or looping;
// what is read then runs through a small cascade on the program's own arithmetic and on a
// wrapping target, each giving one output a sample and overflows in order of sample and section.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fixedpoint/cascade_simulation.h"
#include "fuzz/fuzz_check.h"
#include "headless/simulate_input.h"
#include "platform/program_error.h"

namespace {

void checkOverflowOrder(const zel::Simulation& simulation, std::size_t samples, int sections) {
    ZEL_FUZZ_CHECK(simulation.output.size() == samples);
    ZEL_FUZZ_CHECK(simulation.overflowCount >=
                   static_cast<std::int64_t>(simulation.overflows.size()));
    for (std::size_t i = 0; i < simulation.overflows.size(); ++i) {
        const zel::SimulatedOverflow& o = simulation.overflows[i];
        ZEL_FUZZ_CHECK(o.sample >= 1 && static_cast<std::size_t>(o.sample) <= samples);
        ZEL_FUZZ_CHECK(o.section >= 1 && o.section <= sections);
        ZEL_FUZZ_CHECK(o.kind != zel::OverflowKind::None);
        if (i > 0) {
            const zel::SimulatedOverflow& before = simulation.overflows[i - 1];
            ZEL_FUZZ_CHECK(before.sample < o.sample ||
                           (before.sample == o.sample && before.section < o.section));
        }
    }
}

void runCascades(const std::vector<std::int32_t>& samples) {
    // Two resonant sections with a large gain: full-scale words saturate and wrap.
    zel::CascadeDesign design;
    design.sectionCount = 2;
    zel::SectionGains measured{};
    for (int k = 1; k <= 2; ++k) {
        design.sectionCoeffs[k] = {.b0 = 1, .b1 = 2, .b2 = 1, .a0 = 1, .a1 = -1.8, .a2 = 0.9};
        design.normFactor[k] = 1;
        measured[k] = 0.25;
    }
    checkOverflowOrder(
        zel::simulateCascade(zel::fixedPointCascadeOf(design, measured, 14), samples),
        samples.size(), 2);
    zel::Realisation real;
    real.adcBits = 16;
    real.arithmetic = zel::ArithmeticKind::CmsisFastQ15;
    const std::vector<zel::Section> sections(2, {1, 2, 1, 1, -1.8, 0.9});
    const zel::TargetPacking packing = zel::packTarget(real, sections, std::vector{0.5, 0.5});
    ZEL_FUZZ_CHECK(packing.packed());
    checkOverflowOrder(zel::simulateCascade(packing.cascade, samples), samples.size(), 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the converter, 1..16 bits.
    const auto adcBits = static_cast<std::int16_t>(1 + data[0] % 16);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const std::vector<std::int32_t> samples = zel::parseSampleText("fuzz", text, adcBits);
        ZEL_FUZZ_CHECK(!samples.empty() && samples.size() <= zel::kMaxSimulatedSamples);
        for (const std::int32_t x : samples) {
            ZEL_FUZZ_CHECK(std::abs(x) <= (std::int32_t{1} << (adcBits - 1)));
        }
        runCascades(samples);
    } catch (const zel::ProgramError& error) {
        ZEL_FUZZ_CHECK(error.category == zel::ErrorCategory::Refused && error.what()[0] != '\0');
    }
    return 0;
}
