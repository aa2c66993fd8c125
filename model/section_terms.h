#pragma once
// How the program walks the coefficients of its sections: the cascade as a 0-based span for
// the numerics, and the screens' layout of the six coefficients, which the digit tables, the
// screens and the reports share.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "model/design_state.h"
#include "platform/arith.h"

namespace zel {

// Sections 1..sectionCount of a cascade; sections[i] is section number i + 1.
inline std::span<const Section> sectionsOf(const CascadeDesign& design) {
    return design.sectionCoeffs.leading(design.sectionCount);
}

// The section number (as screens, reports and the per-section arrays count) of sections[i].
inline int sectionNumberOf(std::size_t i) {
    return static_cast<int>(i) + 1;
}

// Where a coefficient stands on the screens: part 1 the numerator "A", part 2 the denominator
// "B"; term 1, 2, 3 its z^-2, z^-1, z^0 term. The digit tables are indexed so too.
struct CoefficientPlace {
    int part;
    int term;
    std::string_view name;
    double Section::*value;
};

// The six coefficients in the screens' order: A2 A1 A0, then B2 B1 B0.
inline constexpr std::array<CoefficientPlace, 6> kCoefficientPlaces{{
    {1, 1, "A2", &Section::b2},
    {1, 2, "A1", &Section::b1},
    {1, 3, "A0", &Section::b0},
    {2, 1, "B2", &Section::a2},
    {2, 2, "B1", &Section::a1},
    {2, 3, "B0", &Section::a0},
}};

// The three places of part 1 (the numerator) or 2 (the denominator), z^-2 first: one row of
// the screens. Another part is a range-check error.
inline std::span<const CoefficientPlace, 3> placesOfPart(int part) {
    if (part != 1 && part != 2) {
        failRangeCheck();
    }
    const auto first = 3 * static_cast<std::size_t>(part - 1);
    return std::span(kCoefficientPlaces).subspan(first).first<3>();
}
inline std::span<const CoefficientPlace, 3> numeratorPlaces() {
    return placesOfPart(1);
}
inline std::span<const CoefficientPlace, 3> denominatorPlaces() {
    return placesOfPart(2);
}

}  // namespace zel
