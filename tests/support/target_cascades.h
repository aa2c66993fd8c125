#pragma once
// Cascades of the target arithmetics for their tests: from words given stage by stage, and
// random ones, seeded, with overflows of every kind among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fixedpoint/cmsis_biquad.h"
#include "fixedpoint/general_biquad.h"
#include "fixedpoint/target_cascade.h"
#include "model/design_state.h"
#include "tests/support/target_runs.h"

namespace zel {

// A stage's words b0, b1, b2, a1, a2 (a1, a2 the denominator's negated).
using TargetStage = std::array<std::int32_t, 5>;

// The stages' words in the library's layout.
inline CmsisCascade cmsisCascadeOf(CmsisVariant variant, int postShift,
                                   const std::vector<TargetStage>& stages) {
    CmsisCascade c{variant, static_cast<int>(stages.size()), postShift, {}};
    for (const TargetStage& s : stages) {
        if (cmsisCoefficientsPerStage(variant) == 6) {
            c.coefficients.insert(c.coefficients.end(), {s[0], 0, s[1], s[2], s[3], s[4]});
        } else {
            c.coefficients.insert(c.coefficients.end(), s.begin(), s.end());
        }
    }
    return c;
}

inline GeneralCascade generalCascadeOf(BiquadForm form, const GeneralWords& words, int fractionBits,
                                       const std::vector<TargetStage>& stages) {
    GeneralCascade c{form, words, fractionBits, static_cast<int>(stages.size()), {}};
    for (const TargetStage& s : stages) {
        c.coefficients.insert(c.coefficients.end(), s.begin(), s.end());
    }
    return c;
}

// The reference step over the inputs, from a zero state.
inline ReferenceRun referenceRunOf(const CmsisCascade& c, const std::vector<std::int32_t>& inputs) {
    return referenceRun(
        cmsisInitialState(c), c.stageCount, inputs,
        [&c](std::span<std::int32_t> state, std::int32_t x, std::span<OverflowKind> events) {
            return cmsisReferenceStep(c, state, x, events);
        });
}
inline ReferenceRun referenceRunOf(const GeneralCascade& c,
                                   const std::vector<std::int32_t>& inputs) {
    return referenceRun(
        generalInitialState(c), c.stageCount, inputs,
        [&c](std::span<std::int32_t> state, std::int32_t x, std::span<OverflowKind> events) {
            return generalReferenceStep(c, state, x, events);
        });
}

// The block path over the inputs cut at `cuts`, from a zero state.
inline BlockRun blockRunOf(const CmsisCascade& c, const std::vector<std::int32_t>& inputs,
                           std::vector<std::size_t> cuts, std::int64_t firstSample) {
    return blockRun(
        cmsisInitialState(c), c.stageCount, inputs, std::move(cuts), firstSample,
        [&c](std::span<std::int32_t> state, std::span<const std::int32_t> in,
             std::span<std::int32_t> out, std::int64_t first, std::span<OverflowTally> tallies) {
            runCmsisBlock(c, state, in, out, first, tallies);
        });
}
inline BlockRun blockRunOf(const GeneralCascade& c, const std::vector<std::int32_t>& inputs,
                           std::vector<std::size_t> cuts, std::int64_t firstSample) {
    return blockRun(
        generalInitialState(c), c.stageCount, inputs, std::move(cuts), firstSample,
        [&c](std::span<std::int32_t> state, std::span<const std::int32_t> in,
             std::span<std::int32_t> out, std::int64_t first, std::span<OverflowTally> tallies) {
            runGeneralBlock(c, state, in, out, first, tallies);
        });
}

// A worked case: the reference step and the block path (cut after the first sample) give the
// worked output words and events.
template <typename Cascade>
void expectWorkedWords(const Cascade& c, const std::vector<std::int32_t>& inputs,
                       const std::vector<std::int32_t>& outputs,
                       const std::vector<std::string>& events) {
    const ReferenceRun reference = referenceRunOf(c, inputs);
    EXPECT_EQ(reference.outputs, outputs);
    EXPECT_EQ(reference.events, events);
    const BlockRun block = blockRunOf(c, inputs, {1}, 100);
    EXPECT_EQ(block.outputs, outputs);
    EXPECT_EQ(overflowsOf(block.tallies), talliesOf(events, c.stageCount, 100));
}

// The events of the runs compared so far, for a test to see that its cascades overflowed.
struct EventTotals {
    std::int64_t saturated = 0;
    std::int64_t wrapped = 0;
};

// The block path over the inputs, cut at random places, equals the reference step's run: the
// outputs, the final state and the tallies. The run's events are added to `totals`.
template <typename Cascade>
testing::AssertionResult blockPathIsReference(std::mt19937_64& rng, const Cascade& c,
                                              const std::vector<std::int32_t>& inputs,
                                              EventTotals& totals) {
    constexpr std::int64_t kFirstSample = 7000;
    const ReferenceRun reference = referenceRunOf(c, inputs);
    const BlockRun block = blockRunOf(c, inputs, randomCuts(rng, inputs.size()), kFirstSample);
    const std::vector<OverflowTally> tallies =
        talliesOf(reference.events, c.stageCount, kFirstSample);
    if (block.outputs != reference.outputs) {
        const auto at =
            std::mismatch(block.outputs.begin(), block.outputs.end(), reference.outputs.begin());
        return testing::AssertionFailure()
               << "the outputs differ from sample " << (at.first - block.outputs.begin());
    }
    if (block.finalState != reference.finalState) {
        return testing::AssertionFailure() << "the final states differ";
    }
    if (overflowsOf(block.tallies) != tallies) {
        return testing::AssertionFailure() << "the overflow tallies differ";
    }
    for (const OverflowTally& t : tallies) {
        totals.saturated += t.saturated;
        totals.wrapped += t.wrapped;
    }
    return testing::AssertionSuccess();
}

inline int between(std::mt19937_64& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

// count stable sections with zeros on the unit circle and gains up to 8: the realistic
// cascades, overflowing now and then.
struct RandomSections {
    std::vector<Section> sections;
    std::vector<double> gains;
};
inline RandomSections randomStableSections(std::mt19937_64& rng, int count) {
    std::uniform_real_distribution<double> radius(0.3, 0.999), angle(0, 3.14159), gain(0.05, 8);
    RandomSections r;
    for (int k = 0; k < count; ++k) {
        const double pole = radius(rng), w = angle(rng);
        r.sections.push_back(
            {1, 2 * std::cos(angle(rng)), 1, 1, -2 * pole * std::cos(w), pole * pole});
        r.gains.push_back(gain(rng));
    }
    return r;
}

// count stages of words from anywhere in a `bits`-bit word, each word shifted right by up to
// `largestShift` bits half the time: overflows everywhere.
inline std::vector<TargetStage> randomStageWords(std::mt19937_64& rng, int count, int bits,
                                                 int largestShift) {
    std::uniform_int_distribution<std::int32_t> word(static_cast<std::int32_t>(wordMin(bits)),
                                                     static_cast<std::int32_t>(wordMax(bits)));
    std::vector<TargetStage> stages(static_cast<std::size_t>(count));
    for (TargetStage& s : stages) {
        for (std::int32_t& w : s) {
            w = word(rng) >> (between(rng, 0, 1) == 0 ? 0 : between(rng, 0, largestShift));
        }
    }
    return stages;
}

// Random words (a quarter of them at the largest postShift, where q15's shifted sum outgrows
// 32 bits) three times in five, else a packed stable cascade.
inline CmsisCascade randomCmsisCascade(std::mt19937_64& rng, CmsisVariant variant) {
    const int count = between(rng, 1, 5);
    if (between(rng, 0, 4) < 3) {
        const int bits = cmsisWordBits(variant);
        const int largest = cmsisLargestPostShift(variant);
        const std::vector<TargetStage> words = randomStageWords(rng, count, bits, bits - 2);
        return cmsisCascadeOf(variant, between(rng, 0, 3) == 0 ? largest : between(rng, 0, largest),
                              words);
    }
    const RandomSections r = randomStableSections(rng, count);
    const CmsisPacking packed = packCmsisCascade(variant, r.sections, r.gains);
    if (!packed.packed()) {
        throw std::logic_error(packed.refusal);
    }
    return packed.cascade;
}

// Word lengths from anywhere in their ranges (both the 64-bit and the 128-bit sums of the block
// path), or those of a realistic datapath.
inline GeneralWords randomGeneralWords(std::mt19937_64& rng, WordOverflow overflow) {
    const NarrowingRounding rounding =
        between(rng, 0, 1) == 0 ? NarrowingRounding::Floor : NarrowingRounding::Nearest;
    if (between(rng, 0, 1) == 0) {
        return {between(rng, 2, 32), between(rng, 2, 32), between(rng, 2, 64), rounding, overflow};
    }
    return {between(rng, 10, 18), between(rng, 12, 24), between(rng, 24, 40), rounding, overflow};
}

// A packed stable cascade, or (half the time, and when the coefficient word is too short for
// one) random coefficient words with a random binary point.
inline GeneralCascade randomGeneralCascade(std::mt19937_64& rng, BiquadForm form,
                                           const GeneralWords& words) {
    const int count = between(rng, 1, 5);
    if (between(rng, 0, 1) == 0) {
        const RandomSections r = randomStableSections(rng, count);
        const GeneralPacking packed = packGeneralCascade(form, words, r.sections, r.gains);
        if (packed.packed()) {
            return packed.cascade;
        }
    }
    const std::vector<TargetStage> stages =
        randomStageWords(rng, count, words.coeffBits, words.coeffBits - 1);
    return generalCascadeOf(form, words, between(rng, 0, words.coeffBits - 1), stages);
}

}  // namespace zel
