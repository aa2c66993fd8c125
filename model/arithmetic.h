#pragma once
// The arithmetics an analysis can run on: the program's own (the screens' model: whole-step
// states, every word capped at 32765), the four direct form I cascades of CMSIS-DSP, and a
// general fixed-point biquad in direct form I or transposed direct form II on words of the
// user's choosing. docs/arithmetics.md gives every operation.
#include <array>
#include <cstdint>
#include <string_view>

namespace zel {

enum class ArithmeticKind : std::uint8_t {
    Native,
    CmsisQ15,
    CmsisFastQ15,
    CmsisQ31,
    CmsisFastQ31,
    Df1,
    Tdf2,
};
inline constexpr std::array<ArithmeticKind, 7> kArithmetics{
    ArithmeticKind::Native,   ArithmeticKind::CmsisQ15,     ArithmeticKind::CmsisFastQ15,
    ArithmeticKind::CmsisQ31, ArithmeticKind::CmsisFastQ31, ArithmeticKind::Df1,
    ArithmeticKind::Tdf2};

// "native", "cmsis-q15", "cmsis-fast-q15", "cmsis-q31", "cmsis-fast-q31", "df1", "tdf2": the
// names --arithmetic takes and the reports give.
std::string_view arithmeticName(ArithmeticKind kind);
// The names in the order of kArithmetics.
std::array<std::string_view, kArithmetics.size()> arithmeticNames();
// The general biquad's two forms, whose words the user chooses.
constexpr bool isGeneralBiquad(ArithmeticKind kind) {
    return kind == ArithmeticKind::Df1 || kind == ArithmeticKind::Tdf2;
}

// How the general biquad narrows its accumulator to the data word: its fraction bits dropped
// (floor, towards minus infinity) or rounded to nearest with halves up (towards plus infinity).
enum class NarrowingRounding : std::uint8_t { Floor, Nearest };

// What a word does with a value outside it: clamp to the nearest end, or keep the low bits.
enum class WordOverflow : std::uint8_t { Saturate, Wrap };

// How the analysis scales each section's input: by the peaks the scaling pass measures (the
// program's own rule, as the screens use it), so that the l1, l2 or L-infinity norm of the
// transfer function from the cascade's input is 1 at each section's output, or not at all.
enum class ScalingRule : std::uint8_t { Measured, L1, L2, Linf, None };

// The general biquad's words besides the coefficient word: the data word (the sections'
// inputs, outputs and states) and the accumulator, which forms every product exactly.
struct DatapathWords {
    std::int16_t dataBits = 16;
    std::int16_t accBits = 32;
    NarrowingRounding rounding = NarrowingRounding::Floor;
    WordOverflow overflow = WordOverflow::Saturate;
    bool operator==(const DatapathWords&) const = default;
};

}  // namespace zel
