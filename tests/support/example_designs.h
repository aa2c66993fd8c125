#pragma once
// Designs for the numeric tests: a specification set up from its edges and checks of a
// cascade against expected coefficients.
#include <cstdint>
#include <string>
#include <vector>

#include "model/design_state.h"

namespace zel {

// The edges of the kind in ascending order of frequency: low-pass pass, stop; high-pass
// stop, pass; band-pass stop, pass, pass, stop; band-stop pass, stop, stop, pass.
DesignState specification(FilterKind kind, std::uint8_t approximation,
                          const std::vector<double>& edgesHz, double As, double Ap,
                          double sampleRateHz = 8000);

// Agreement to 15 significant digits; an expected 0 must be exact.
void expectSameDigits(double actual, double expected, const std::string& where);

// A section's coefficients in the screens' order.
struct SectionValues {
    double numerator[3];    // A2, A1, A0: b2, b1, b0
    double denominator[3];  // B2, B1, B0: a2, a1, a0
};

SectionValues screenValuesOf(const Section& section);

void expectSections(const CascadeDesign& design, const std::vector<SectionValues>& expected);

// The raw cascade of a specification the design accepts; a refusal fails the test and gives an
// empty cascade.
CascadeDesign rawCascadeOf(const Specification& spec);

}  // namespace zel
