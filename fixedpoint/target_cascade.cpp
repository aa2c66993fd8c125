/*
 * Turns a designed cascade into the coefficient form the target arithmetics take, and supplies the
 * number-to-word steps they share. targetSections checks and normalises each section and
 * targetCoefficients flattens the result. smallestFittingShift then finds a scale for such values
 * and nearestWord makes the integer words, both using the same rounding. A design that cannot be
 * realised comes back as a refusal text, while mismatched block arguments throw.
 */
#include "fixedpoint/target_cascade.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace zel {
namespace {

bool allFinite(const Section& s, double gain) {
    for (double v : {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2, gain}) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Dividing by a0 makes the feedback side monic, and the gain touches the numerator only. With gain
// 0.5, a0 = 2, b0 = 1 and a1 = -1.6, the factor is 0.25, so b0 becomes 0.25 and na1 becomes 0.8.
TargetSection monicWithGain(const Section& s, double gain) {
    const double numerator = gain / s.a0;
    return {s.b0 * numerator, s.b1 * numerator, s.b2 * numerator, -s.a1 / s.a0, -s.a2 / s.a0};
}

TargetSections refused(std::string reason) {
    return {{}, std::move(reason)};
}

}  // namespace

TargetSections targetSections(std::span<const Section> sections, std::span<const double> gains) {
    if (sections.empty()) {
        return refused("в каскаде нет звеньев");
    }
    if (gains.size() != sections.size()) {
        return refused("звеньев и их множителей разное число (" + std::to_string(sections.size()) +
                       " и " + std::to_string(gains.size()) + ")");
    }
    TargetSections result;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const std::string name = "звено " + std::to_string(k + 1);
        if (!allFinite(sections[k], gains[k])) {
            return refused(name + ": коэффициент или множитель - не конечное число");
        }
        if (sections[k].a0 == 0) {
            return refused(name + " не реализуется: его a0 равен 0");
        }
        const TargetSection t = monicWithGain(sections[k], gains[k]);
        // Finite inputs can still overflow here: gain 1e200 over a0 1e-200 is infinite, and a zero
        // b1 times that is NaN. The two 1s only fill the places of a0 and the gain.
        if (!allFinite({t.b0, t.b1, t.b2, 1, t.na1, t.na2}, 1)) {
            return refused(name + " не реализуется: коэффициенты, деленные на a0, переполняются");
        }
        result.sections.push_back(t);
    }
    return result;
}

std::vector<double> targetCoefficients(std::span<const TargetSection> sections) {
    std::vector<double> values;
    values.reserve(sections.size() * 5);
    for (const TargetSection& s : sections) {
        values.insert(values.end(), {s.b0, s.b1, s.b2, s.na1, s.na2});
    }
    return values;
}

std::string largestMagnitudeText(std::span<const double> values) {
    double largest = 0;
    for (double v : values) {
        largest = std::max(largest, std::fabs(v));
    }
    // The shortest text that reads back as the same double, without an exponent where the
    // digits stay few.
    char text[64];
    // Fixed notation would need 301 characters for 1e300, more than the buffer holds. Zero falls
    // outside this range too and prints as "0".
    const bool plain = largest >= 1e-3 && largest < 1e15;
    const auto format = plain ? std::chars_format::fixed : std::chars_format::general;
    const auto end = std::to_chars(text, text + sizeof text, largest, format).ptr;
    return std::string(text, end);
}

std::int64_t nearestWord(double v, int wordBits) {
    const double rounded = std::round(v);
    // Compared as doubles: both limits are exact powers of two (the largest one less).
    const double low = std::ldexp(-1.0, wordBits - 1);
    const double high = std::ldexp(1.0, wordBits - 1);
    if (rounded < low) {
        return static_cast<std::int64_t>(wordMin(wordBits));
    }
    // Uses >= because the limit itself is one past the largest word: with 16 bits, 32767.5 rounds
    // to 32768 and must become 32767. Testing first also keeps the cast below within range.
    if (rounded >= high) {
        return static_cast<std::int64_t>(wordMax(wordBits));
    }
    return static_cast<std::int64_t>(rounded);
}

std::optional<int> smallestFittingShift(std::span<const double> values, int wordBits,
                                        int maxShift) {
    for (int shift = 0; shift <= maxShift; ++shift) {
        bool fits = true;
        for (double v : values) {
            // The test is made after rounding, since rounding can push a value out: in 16 bits
            // 0.99999 scales to 32767.67, rounds to 32768 and needs shift 1, where it becomes
            // 16384. A NaN fits at no shift.
            const double rounded = std::round(std::ldexp(v, wordBits - 1 - shift));
            fits = fits && rounded >= std::ldexp(-1.0, wordBits - 1) &&
                   rounded < std::ldexp(1.0, wordBits - 1);
        }
        if (fits) {
            return shift;
        }
    }
    return std::nullopt;
}

void checkBlockArguments(std::span<const std::int32_t> input, std::span<std::int32_t> output,
                         std::span<OverflowTally> tallies, int stageCount, int bits) {
    if (output.size() != input.size()) {
        throw std::invalid_argument("the output block is not as long as the input block");
    }
    if (tallies.size() != static_cast<std::size_t>(stageCount)) {
        throw std::invalid_argument("the overflow tallies are not one per stage");
    }
    for (std::int32_t x : input) {
        if (!fitsWord(x, bits)) {
            throw std::invalid_argument("an input word lies outside the " + std::to_string(bits) +
                                        "-bit data word");
        }
    }
}

}  // namespace zel
