#pragma once
// A general fixed-point biquad cascade, direct form I ("df1") or transposed direct form II
// ("tdf2"), on words of the user's choosing: a coefficient word, a data word (the sections'
// inputs, outputs and states), an accumulator that forms every product exactly, a rounding
// for narrowing the accumulator to the data word and saturation or wrap on overflow. A plain
// reference step and a block path for the sweep; docs/arithmetics.md gives the order of every
// operation.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fixedpoint/target_cascade.h"
#include "model/design_state.h"

namespace zel {

enum class BiquadForm : std::uint8_t { DirectFormI, TransposedDirectFormII };
// "df1", "tdf2".
std::string_view biquadFormName(BiquadForm form);

inline constexpr int kLargestCoefficientBits = 32;
inline constexpr int kLargestDataBits = 32;
inline constexpr int kLargestAccumulatorBits = 64;

struct GeneralWords {
    int coeffBits = 16;  // 2..32
    int dataBits = 16;   // 2..32
    int accBits = 32;    // 2..64
    NarrowingRounding rounding = NarrowingRounding::Floor;
    WordOverflow overflow = WordOverflow::Saturate;
    bool operator==(const GeneralWords&) const = default;
};

// A packed cascade: coefficients[stage * 5 + i] = {b0, b1, b2, na1, na2}, each c * 2^fractionBits
// rounded to nearest, na1 and na2 the denominator's coefficients negated.
inline constexpr int kGeneralCoefficientsPerStage = 5;
struct GeneralCascade {
    BiquadForm form{};
    GeneralWords words{};
    int fractionBits = 0;  // coeffBits - 1 - the fewest integer bits that hold every coefficient
    int stageCount = 0;
    std::vector<std::int32_t> coefficients;
    bool operator==(const GeneralCascade&) const = default;
};

// The packed cascade, or why it cannot be packed (one line; the cascade is then empty).
struct GeneralPacking {
    GeneralCascade cascade;
    std::string refusal;
    bool packed() const { return refusal.empty(); }
};

// Refused: word lengths outside their ranges, sections targetSections refuses, and a
// coefficient that needs every bit of the coefficient word and more for its integer part.
GeneralPacking packGeneralCascade(BiquadForm form, const GeneralWords& words,
                                  std::span<const Section> sections, std::span<const double> gains);
// The same from sections already in the targets' form (finite, as targetSections makes them).
GeneralPacking packGeneralSections(BiquadForm form, const GeneralWords& words,
                                   std::span<const TargetSection> sections);

// The state, zero at the start, in data words: df1 x[n-1], x[n-2], y[n-1], y[n-2] per stage;
// tdf2 s1, s2 per stage.
int generalStateWordsPerStage(BiquadForm form);
std::vector<std::int32_t> generalInitialState(const GeneralCascade& cascade);

// One input word (in the data word) through every stage, plainly and in 128-bit arithmetic:
// the cascade's output, `state` advanced, events[k] what stage k's step overflowed.
std::int32_t generalReferenceStep(const GeneralCascade& cascade, std::span<std::int32_t> state,
                                  std::int32_t input, std::span<OverflowKind> events);

// The same for a block: output[i] for input[i] (the two may be the same span), tallies[k]
// (one per stage) gains every overflow of stage k at sample index firstSample + i. Throws
// std::invalid_argument for an input word outside the data word or ill-sized spans.
void runGeneralBlock(const GeneralCascade& cascade, std::span<std::int32_t> state,
                     std::span<const std::int32_t> input, std::span<std::int32_t> output,
                     std::int64_t firstSample, std::span<OverflowTally> tallies);

}  // namespace zel
