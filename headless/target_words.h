#pragma once
// What the reports say of a cascade packed for a target arithmetic: its stored coefficients
// by the target's names, and the words and shifts the arithmetic works with.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fixedpoint/target_engine.h"
#include "model/design_state.h"

namespace zel {

// One stored coefficient: b0, b1, b2, a1, a2, the denominator's two negated as the target
// stores them, each with the value it stands for and its word.
struct TargetWord {
    std::string_view name;
    double value = 0;
    std::int64_t word = 0;
};
// Stage k (from 0) of the packed cascade in the order b0, b1, b2, a1, a2.
std::array<TargetWord, 5> targetWords(const TargetCascade& cascade, int stage);

// The fraction bits of the packed coefficients: the word less one, less CMSIS-DSP's postShift
// or the integer bits the general biquad needed.
int targetFractionBits(const TargetCascade& cascade);
// CMSIS-DSP's postShift, when the cascade is one of its.
std::optional<int> targetPostShift(const TargetCascade& cascade);

// The fraction bits of the coefficient words a report lists: the target's, or the program's
// own coeffBits - 4.
int reportedFractionBits(const Realisation& real, const std::optional<TargetCascade>& target);

// "floor"/"nearest" and "saturate"/"wrap", as --rounding and --overflow name them.
std::string_view narrowingName(NarrowingRounding rounding);
std::string_view wordOverflowName(WordOverflow overflow);

}  // namespace zel
