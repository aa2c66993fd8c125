#pragma once
// The block paths' loop: stages taken four at a time, stage j of a group working on sample
// t - j at step t, so that the four recursions run side by side instead of one waiting for the
// other (each stage's own output feeds back into its next sample, which leaves a lone stage
// idle most of the time). A stage kernel keeps its state in members, steps one sample and says
// what overflowed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fixedpoint/target_cascade.h"

namespace zel {

inline constexpr int kWavefrontStages = 4;

// Inlined, as the edges below: the wave keeps the kernels' state in registers only when it
// sees every use of it.
template <typename Kernel>
[[gnu::always_inline]] inline void stepStage(Kernel& k, std::int32_t* samples, std::ptrdiff_t i,
                                             std::int64_t firstSample, OverflowTally& tally) {
    OverflowKind event = OverflowKind::None;
    samples[i] = k.step(samples[i], event);
    tally.see(samples[i]);
    if (event != OverflowKind::None) [[unlikely]] {
        tally.record(event, firstSample + i);
    }
}

// Steps t in [begin, end) of the wave, the stages whose sample lies outside the block left out.
template <int G, typename Kernel>
[[gnu::always_inline]] inline void runWaveEdge(Kernel* k, std::int32_t* samples,
                                               std::ptrdiff_t count, std::ptrdiff_t begin,
                                               std::ptrdiff_t end, std::int64_t firstSample,
                                               OverflowTally* tallies) {
    for (std::ptrdiff_t t = begin; t < end; ++t) {
#pragma GCC unroll 4
        for (int j = 0; j < G; ++j) {
            if (t - j >= 0 && t - j < count) {
                stepStage(k[j], samples, t - j, firstSample, tallies[j]);
            }
        }
    }
}

// samples[i] through kernels[0..G-1] in place; tallies[j] gains stage j's overflows at sample
// firstSample + i. Stage j reads the sample stage j - 1 wrote the step before.
template <int G, typename Kernel>
void runStageWave(Kernel* kernels, std::int32_t* samples, std::ptrdiff_t count,
                  std::int64_t firstSample, OverflowTally* tallies) {
    Kernel k[G];
    std::copy(kernels, kernels + G, k);
    const std::ptrdiff_t fullFrom = std::min<std::ptrdiff_t>(G - 1, count);
    const std::ptrdiff_t fullTo = std::max<std::ptrdiff_t>(count, fullFrom);
    runWaveEdge<G>(k, samples, count, 0, fullFrom, firstSample, tallies);
    for (std::ptrdiff_t t = fullFrom; t < fullTo; ++t) {
#pragma GCC unroll 4
        for (int j = 0; j < G; ++j) {
            stepStage(k[j], samples, t - j, firstSample, tallies[j]);
        }
    }
    runWaveEdge<G>(k, samples, count, fullTo, count + G - 1, firstSample, tallies);
    std::copy(k, k + G, kernels);
}

// Every kernel over the block, in order, four at a time.
template <typename Kernel>
void runStagesInWaves(std::span<Kernel> kernels, std::span<std::int32_t> samples,
                      std::int64_t firstSample, std::span<OverflowTally> tallies) {
    const auto count = static_cast<std::ptrdiff_t>(samples.size());
    for (std::size_t first = 0; first < kernels.size(); first += kWavefrontStages) {
        Kernel* k = kernels.data() + first;
        OverflowTally* t = tallies.data() + first;
        switch (std::min<std::size_t>(kWavefrontStages, kernels.size() - first)) {
            case 4:
                runStageWave<4>(k, samples.data(), count, firstSample, t);
                break;
            case 3:
                runStageWave<3>(k, samples.data(), count, firstSample, t);
                break;
            case 2:
                runStageWave<2>(k, samples.data(), count, firstSample, t);
                break;
            default:
                runStageWave<1>(k, samples.data(), count, firstSample, t);
                break;
        }
    }
}

}  // namespace zel
