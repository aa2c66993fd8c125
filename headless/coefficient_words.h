#pragma once
// The quantised coefficients as words, read from the digit tables: the digits as the screen of
// quantised coefficients shows them, and the signed integer a firmware stores.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/design_state.h"

namespace zel {

struct CoefficientWord {
    std::string digits;  // sign, the integer digits 4, 2, 1, then the fraction digits
    // The digits as a two's complement integer: the coefficient times 2^(coeffBits - 4).
    std::int64_t word = 0;
};

// The word of one quantised coefficient, real.coeffBits long.
CoefficientWord coefficientWord(const QuantisedDigits& quant, const Realisation& real, int section,
                                int part, int term);

// One quantised coefficient of a section with its name, its value and its word.
struct SectionWord {
    std::string_view name;
    double value = 0;
    CoefficientWord word;
};

// A section's six coefficients in the order every report lists them: A2, A1, A0, B2, B1, B0.
std::array<SectionWord, 6> sectionWords(const QuantisedCascade& quantised, const Realisation& real,
                                        int section);

inline int fractionBits(const Realisation& real) {
    return real.coeffBits - 4;
}

}  // namespace zel
