#pragma once
// What every target arithmetic shares: the cascade with each section's gain folded into its
// numerator and its denominator made monic, the choice of the binary point of a coefficient
// word, the two ways a word overflows, and the per-stage tally of those overflows that a
// block of samples leaves. docs/arithmetics.md describes the arithmetics built on these.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/arithmetic.h"
#include "model/design_state.h"

namespace zel {

// Wide enough for an exact sum of five products of 32-bit words and for every shifted value
// of the arithmetics here.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// The section as the targets compute it: y = b0 x[n] + b1 x[n-1] + b2 x[n-2] + na1 y[n-1] +
// na2 y[n-2], with na1 = -a1/a0 and na2 = -a2/a0 (the denominator's coefficients negated, so
// that every term is a multiply-accumulate) and the numerator times the section's gain / a0.
struct TargetSection {
    double b0 = 0;
    double b1 = 0;
    double b2 = 0;
    double na1 = 0;
    double na2 = 0;
    bool operator==(const TargetSection&) const = default;
};

// The sections of a cascade in the targets' form, or why the cascade cannot be realised
// (one line, no full stop; the sections are then empty).
struct TargetSections {
    std::vector<TargetSection> sections;
    std::string refusal;
    bool realisable() const { return refusal.empty(); }
};

// gains[k] (the program's scaling factor times the normalisation factor of section k) is
// folded into section k's numerator; a section is divided by its a0. Refused: no sections, a
// gain for each section missing, a coefficient or gain that is not a finite number, and a
// section whose a0 is 0 (its output would depend on itself).
TargetSections targetSections(std::span<const Section> sections, std::span<const double> gains);

// The five coefficients of every section in the order b0, b1, b2, na1, na2.
std::vector<double> targetCoefficients(std::span<const TargetSection> sections);

// The largest magnitude of the values, written with all its digits, for a refusal.
std::string largestMagnitudeText(std::span<const double> values);

// v rounded to the nearest integer (halves away from zero) and saturated to a signed word of
// wordBits bits (2..64). v must be a finite number.
std::int64_t nearestWord(double v, int wordBits);

// The smallest shift s in 0..maxShift for which every value times 2^(wordBits - 1 - s),
// rounded by nearestWord, lies in a signed word of wordBits bits without saturating: so -1 fits
// a word with no integer bit and +1 does not. None when even maxShift is too small.
std::optional<int> smallestFittingShift(std::span<const double> values, int wordBits, int maxShift);

// The signed word range of `bits` bits (1..64).
constexpr Int128 wordMin(int bits) {
    return -(Int128{1} << (bits - 1));
}
constexpr Int128 wordMax(int bits) {
    return (Int128{1} << (bits - 1)) - 1;
}
constexpr bool fitsWord(Int128 v, int bits) {
    return v >= wordMin(bits) && v <= wordMax(bits);
}
// v reduced modulo 2^bits into the signed word (two's complement wrap), bits 1..64.
constexpr Int128 wrapToWord(Int128 v, int bits) {
    const UInt128 u = static_cast<UInt128>(v) & ((UInt128{1} << bits) - 1);
    const auto low = static_cast<Int128>(u);
    return low > wordMax(bits) ? low - (Int128{1} << bits) : low;
}
constexpr Int128 saturateToWord(Int128 v, int bits) {
    return v < wordMin(bits) ? wordMin(bits) : v > wordMax(bits) ? wordMax(bits) : v;
}

// What went wrong in one stage at one sample; the larger is the worse. A wrap is worse than a
// saturation: the word lands far from the true value, often with the wrong sign.
enum class OverflowKind : std::uint8_t { None = 0, Saturated = 1, Wrapped = 2 };

constexpr OverflowKind worse(OverflowKind a, OverflowKind b) {
    return a > b ? a : b;
}

// A value narrowed to a word, and the event the narrowing was if it changed the value.
struct NarrowedWord {
    Int128 value = 0;
    OverflowKind event = OverflowKind::None;
};
constexpr NarrowedWord narrowWord(Int128 v, int bits, WordOverflow overflow) {
    const Int128 w = overflow == WordOverflow::Wrap ? wrapToWord(v, bits) : saturateToWord(v, bits);
    const OverflowKind kind =
        overflow == WordOverflow::Wrap ? OverflowKind::Wrapped : OverflowKind::Saturated;
    return {w, w == v ? OverflowKind::None : kind};
}

// One stage's overflows over the samples run so far: each sample counts once, as the worse of
// what happened in it; and the largest magnitude of the output words it gave, which a sweep
// reports per section.
struct OverflowTally {
    std::int64_t saturated = 0;     // samples whose worst event was a saturation
    std::int64_t wrapped = 0;       // samples with a wrap
    std::int64_t firstSample = -1;  // -1: none yet
    std::int64_t lastSample = -1;
    std::int64_t largestOutput = 0;

    std::int64_t count() const { return saturated + wrapped; }
    OverflowKind kind() const {
        return wrapped > 0     ? OverflowKind::Wrapped
               : saturated > 0 ? OverflowKind::Saturated
                               : OverflowKind::None;
    }
    void record(OverflowKind kind, std::int64_t sample) {
        if (kind == OverflowKind::None) {
            return;
        }
        (kind == OverflowKind::Wrapped ? wrapped : saturated) += 1;
        if (firstSample < 0) {
            firstSample = sample;
        }
        lastSample = sample;
    }
    void see(std::int32_t output) {
        const std::int64_t magnitude = output < 0 ? -std::int64_t{output} : output;
        largestOutput = magnitude > largestOutput ? magnitude : largestOutput;
    }
    bool operator==(const OverflowTally&) const = default;
};

// Throws std::invalid_argument when a word of `words` lies outside the signed word of `bits`
// bits, or when the spans' sizes do not fit a block of `stageCount` stages: a caller's fault.
void checkBlockArguments(std::span<const std::int32_t> input, std::span<std::int32_t> output,
                         std::span<OverflowTally> tallies, int stageCount, int bits);

}  // namespace zel
