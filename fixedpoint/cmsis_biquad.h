#pragma once
// The direct form I biquad cascades of CMSIS-DSP (arm_biquad_cascade_df1_q15, _fast_q15, _q31
// and _fast_q31), bit for bit: the coefficient words in the library's own layout with one
// postShift for the cascade, a plain reference step (one sample through every stage) and a
// block path for the sweep. docs/arithmetics.md gives every operation.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fixedpoint/target_cascade.h"
#include "model/design_state.h"

namespace zel {

enum class CmsisVariant : std::uint8_t { Q15, FastQ15, Q31, FastQ31 };
inline constexpr std::array<CmsisVariant, 4> kCmsisVariants{
    CmsisVariant::Q15, CmsisVariant::FastQ15, CmsisVariant::Q31, CmsisVariant::FastQ31};

// "cmsis-q15", "cmsis-fast-q15", "cmsis-q31", "cmsis-fast-q31".
std::string_view cmsisName(CmsisVariant variant);
// The library's function: "arm_biquad_cascade_df1_q15" and so on.
std::string_view cmsisFunctionName(CmsisVariant variant);
// 16 for the q15 variants, 32 for the q31 ones: the coefficient, input, output and state word.
int cmsisWordBits(CmsisVariant variant);
// 6 for q15 ({b0, 0, b1, b2, a1, a2}), 5 for q31 ({b0, b1, b2, a1, a2}).
int cmsisCoefficientsPerStage(CmsisVariant variant);
// 15 for q15, 30 for q31 (fast q31 shifts its accumulator left by postShift + 1 < 32).
int cmsisLargestPostShift(CmsisVariant variant);

// A cascade packed for the library: coefficients[stage * cmsisCoefficientsPerStage + i] in its
// layout, each c * 2^(wordBits - 1 - postShift) rounded to nearest, a1 and a2 the denominator's
// coefficients negated.
struct CmsisCascade {
    CmsisVariant variant{};
    int stageCount = 0;
    int postShift = 0;
    std::vector<std::int32_t> coefficients;
    bool operator==(const CmsisCascade&) const = default;
};

// The packed cascade, or why it cannot be packed (one line; the cascade is then empty).
struct CmsisPacking {
    CmsisCascade cascade;
    std::string refusal;
    bool packed() const { return refusal.empty(); }
};

// The smallest postShift for which every coefficient's rounded word fits without saturating;
// refused when the sections are (targetSections) or when even the largest postShift is too
// small for the largest coefficient.
CmsisPacking packCmsisCascade(CmsisVariant variant, std::span<const Section> sections,
                              std::span<const double> gains);
// The same from sections already in the targets' form (finite, as targetSections makes them).
CmsisPacking packCmsisSections(CmsisVariant variant, std::span<const TargetSection> sections);

// The state array of the library, zero at the start: per stage x[n-1], x[n-2], y[n-1],
// y[n-2].
inline constexpr int kCmsisStateWordsPerStage = 4;
std::vector<std::int32_t> cmsisInitialState(const CmsisCascade& cascade);

// One input word (in the variant's word) through every stage, plainly and in wide arithmetic:
// the cascade's output, `state` advanced, events[k] what stage k's step overflowed.
std::int32_t cmsisReferenceStep(const CmsisCascade& cascade, std::span<std::int32_t> state,
                                std::int32_t input, std::span<OverflowKind> events);

// The same for a block: output[i] for input[i] (the two may be the same span), tallies[k]
// (one per stage) gains every overflow of stage k at sample index firstSample + i. Throws
// std::invalid_argument for an input word outside the variant's word or ill-sized spans.
void runCmsisBlock(const CmsisCascade& cascade, std::span<std::int32_t> state,
                   std::span<const std::int32_t> input, std::span<std::int32_t> output,
                   std::int64_t firstSample, std::span<OverflowTally> tallies);

}  // namespace zel
