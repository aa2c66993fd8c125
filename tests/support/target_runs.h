#pragma once
// Runs of a target arithmetic for its tests: the reference step sample by sample with each
// sample's events as text, the block path over blocks of chosen lengths, and the comparison
// of the two on random cascades.
#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fixedpoint/target_cascade.h"

namespace zel {

// One character per stage: '.' nothing, 'S' saturated, 'W' wrapped.
inline char eventLetter(OverflowKind kind) {
    return kind == OverflowKind::Wrapped ? 'W' : kind == OverflowKind::Saturated ? 'S' : '.';
}

struct ReferenceRun {
    std::vector<std::int32_t> outputs;
    std::vector<std::string> events;  // per sample, a letter per stage
    std::vector<std::int32_t> finalState;
};

// step(state, input, events) -> output, as the arithmetics' reference steps are called.
template <typename Step>
ReferenceRun referenceRun(std::vector<std::int32_t> state, int stageCount,
                          const std::vector<std::int32_t>& inputs, Step step) {
    ReferenceRun run;
    std::vector<OverflowKind> events(static_cast<std::size_t>(stageCount));
    for (std::int32_t x : inputs) {
        run.outputs.push_back(step(std::span<std::int32_t>(state), x, std::span(events)));
        std::string letters;
        for (OverflowKind e : events) {
            letters += eventLetter(e);
        }
        run.events.push_back(letters);
    }
    run.finalState = state;
    return run;
}

// The overflows of tallies alone, without the largest outputs, which the events of a reference
// run do not give.
inline std::vector<OverflowTally> overflowsOf(std::vector<OverflowTally> tallies) {
    for (OverflowTally& t : tallies) {
        t.largestOutput = 0;
    }
    return tallies;
}

// The tallies the events of a reference run make, sample i counted as firstSample + i.
inline std::vector<OverflowTally> talliesOf(const std::vector<std::string>& events, int stageCount,
                                            std::int64_t firstSample) {
    std::vector<OverflowTally> tallies(static_cast<std::size_t>(stageCount));
    for (std::size_t i = 0; i < events.size(); ++i) {
        for (std::size_t k = 0; k < tallies.size(); ++k) {
            const char e = events[i][k];
            tallies[k].record(e == 'W'   ? OverflowKind::Wrapped
                              : e == 'S' ? OverflowKind::Saturated
                                         : OverflowKind::None,
                              firstSample + static_cast<std::int64_t>(i));
        }
    }
    return tallies;
}

struct BlockRun {
    std::vector<std::int32_t> outputs;
    std::vector<OverflowTally> tallies;
    std::vector<std::int32_t> finalState;
};

// The inputs cut into blocks of the given lengths (the rest in one more block), each block
// computed in place, sample i counted as firstSample + i. block(state, in, out, first, tallies).
template <typename Block>
BlockRun blockRun(std::vector<std::int32_t> state, int stageCount,
                  const std::vector<std::int32_t>& inputs, std::vector<std::size_t> cuts,
                  std::int64_t firstSample, Block block) {
    BlockRun run;
    run.outputs = inputs;
    run.tallies.resize(static_cast<std::size_t>(stageCount));
    cuts.push_back(inputs.size());
    std::size_t begin = 0;
    for (std::size_t cut : cuts) {
        const std::size_t end = std::min(std::max(cut, begin), inputs.size());
        const std::span<std::int32_t> words(run.outputs.data() + begin, end - begin);
        block(std::span<std::int32_t>(state), std::span<const std::int32_t>(words), words,
              firstSample + static_cast<std::int64_t>(begin), std::span(run.tallies));
        begin = end;
    }
    run.finalState = state;
    return run;
}

// count words: mostly uniform over the `bits`-bit word, sometimes a run at one end of it (where
// the overflows are), sometimes small.
inline std::vector<std::int32_t> randomInputs(std::mt19937_64& rng, int bits, std::size_t count) {
    const auto low = static_cast<std::int32_t>(wordMin(bits));
    const auto high = static_cast<std::int32_t>(wordMax(bits));
    std::uniform_int_distribution<std::int32_t> any(low, high);
    std::uniform_int_distribution<std::int32_t> small(low / 64 - 1, high / 64 + 1);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<std::int32_t> words;
    for (std::size_t i = 0; i < count; ++i) {
        const int p = pick(rng);
        words.push_back(p < 6 ? any(rng) : p < 8 ? (p == 6 ? high : low) : small(rng) / 2);
    }
    return words;
}

// Where a block path's run of the inputs is cut: up to three random places.
inline std::vector<std::size_t> randomCuts(std::mt19937_64& rng, std::size_t length) {
    std::uniform_int_distribution<std::size_t> place(0, length);
    std::vector<std::size_t> cuts{place(rng), place(rng), place(rng)};
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

}  // namespace zel
