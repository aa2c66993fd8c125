/*
 * Rebuilds each quantised coefficient from its digit tables, as a digit string and a signed
 * integer, and gathers a section's six with their names and values.
 */
#include "headless/coefficient_words.h"

#include <cmath>
#include <cstddef>

#include "headless/report_numbers.h"
#include "model/section_terms.h"

namespace zel {

CoefficientWord coefficientWord(const QuantisedDigits& quant, const Realisation& real, int section,
                                int part, int term) {
    const auto& intDigits = quant.quantIntDigits[section][part][term];
    const auto& fracDigits = quant.quantFracDigits[section][part][term];
    CoefficientWord result;
    result.digits += intDigits[4] != 0 ? '1' : '0';
    std::int64_t magnitude = 0;
    // Integer digits run from index 3 down, fraction digits from 1 up, so both loops go from the
    // highest weight to the lowest.
    for (int i = 3; i >= 1; --i) {
        result.digits += intDigits[i] != 0 ? '1' : '0';
        magnitude = 2 * magnitude + (intDigits[i] != 0 ? 1 : 0);
    }
    for (int i = 1; i <= fractionBits(real); ++i) {
        result.digits += fracDigits[i] != 0 ? '1' : '0';
        magnitude = 2 * magnitude + (fracDigits[i] != 0 ? 1 : 0);
    }
    // With coeffBits 8, digits 10011000 give magnitude 24 and word -24, which is -1.5 times 2^4.
    result.word = intDigits[4] != 0 ? -magnitude : magnitude;
    return result;
}

std::array<SectionWord, 6> sectionWords(const QuantisedCascade& quantised, const Realisation& real,
                                        int section) {
    std::array<SectionWord, 6> words;
    std::size_t i = 0;
    // The table sets the order and must not exceed the six slots of words.
    for (const CoefficientPlace& place : kCoefficientPlaces) {
        words[i++] = {place.name, quantised.cascade.sectionCoeffs[section].*place.value,
                      coefficientWord(quantised.digits, real, section, place.part, place.term)};
    }
    return words;
}

}  // namespace zel
