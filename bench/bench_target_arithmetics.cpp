// The target arithmetics' block paths, in nanoseconds per section-sample (one section computing
// one sample), at 3 and 20 sections on one core: a run of 6000 samples of a sine through a
// cascade of notch sections, its state zeroed before each run, as a sweep's run would be.
// BM_EngineRuns of bench_sweep_engine gives the native engine's figure to compare with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fixedpoint/cmsis_biquad.h"
#include "fixedpoint/general_biquad.h"
#include "fixedpoint/target_cascade.h"
#include "model/design_state.h"

namespace zel {
namespace {

constexpr std::size_t kRunSamples = 6000;

// Notches spread over the band, poles at radius 0.9, gain 0.5 each: no overflow on the way.
std::vector<Section> notchSections(int count) {
    std::vector<Section> sections;
    for (int k = 0; k < count; ++k) {
        const double w = 0.3 + 2.5 * k / count;
        sections.push_back({1, -2 * std::cos(w), 1, 1, -1.8 * std::cos(w), 0.81});
    }
    return sections;
}

// A sine of `amplitude` words at 0.05 cycles per sample.
std::vector<std::int32_t> sineWords(double amplitude) {
    std::vector<std::int32_t> words(kRunSamples);
    for (std::size_t n = 0; n < kRunSamples; ++n) {
        words[n] = static_cast<std::int32_t>(
            std::lround(amplitude * std::sin(0.1 * 3.141592653589793 * static_cast<double>(n))));
    }
    return words;
}

void reportPerSectionSample(benchmark::State& state, int sections) {
    state.counters["ns_per_section_sample"] = benchmark::Counter(
        static_cast<double>(sections) * static_cast<double>(kRunSamples) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Runs `block` over the sine, from a zero state, once per iteration.
template <typename Cascade, typename Block>
void runs(benchmark::State& state, const Cascade& cascade, std::vector<std::int32_t> zeroState,
          double amplitude, Block block) {
    const std::vector<std::int32_t> input = sineWords(amplitude);
    std::vector<std::int32_t> output(kRunSamples);
    std::vector<OverflowTally> tallies(static_cast<std::size_t>(cascade.stageCount));
    for (auto _ : state) {
        std::vector<std::int32_t> s = zeroState;
        block(cascade, s, input, output, 0, tallies);
        benchmark::DoNotOptimize(output.data());
    }
    reportPerSectionSample(state, cascade.stageCount);
}

// Argument 0: the variant (0 q15, 1 fast q15, 2 q31, 3 fast q31); 1: the sections.
void BM_CmsisBlock(benchmark::State& state) {
    const auto variant = static_cast<CmsisVariant>(state.range(0));
    const int sections = static_cast<int>(state.range(1));
    const CmsisPacking packed =
        packCmsisCascade(variant, notchSections(sections), std::vector<double>(sections, 0.5));
    if (!packed.packed()) {
        throw std::logic_error(packed.refusal);
    }
    // A 12-bit converter's word left-aligned in the variant's word, at half scale.
    const double amplitude = std::ldexp(1000, cmsisWordBits(variant) - 12);
    runs(state, packed.cascade, cmsisInitialState(packed.cascade), amplitude, runCmsisBlock);
}
BENCHMARK(BM_CmsisBlock)->ArgNames({"variant", "sections"})->ArgsProduct({{0, 1, 2, 3}, {3, 20}});

// Argument 0: the form (0 df1, 1 tdf2); 1: the overflow rule (0 saturate, 1 wrap); 2: 16-bit
// coefficients, 24-bit data and a 40-bit accumulator (64-bit sums), or 32, 32, 64 (128-bit
// sums); 3: the sections.
void BM_GeneralBlock(benchmark::State& state) {
    const auto form = static_cast<BiquadForm>(state.range(0));
    const auto overflow = static_cast<WordOverflow>(state.range(1));
    const bool wide = state.range(2) == 1;
    const int sections = static_cast<int>(state.range(3));
    const GeneralWords words{wide ? 32 : 16, wide ? 32 : 24, wide ? 64 : 40,
                             NarrowingRounding::Nearest, overflow};
    const GeneralPacking packed = packGeneralCascade(form, words, notchSections(sections),
                                                     std::vector<double>(sections, 0.5));
    if (!packed.packed()) {
        throw std::logic_error(packed.refusal);
    }
    const double amplitude = std::ldexp(1000, words.dataBits - 12);
    runs(state, packed.cascade, generalInitialState(packed.cascade), amplitude, runGeneralBlock);
}
BENCHMARK(BM_GeneralBlock)
    ->ArgNames({"form", "wrap", "wide", "sections"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}, {3, 20}});

}  // namespace
}  // namespace zel
