#include "fixedpoint/quantisation.h"

#include <algorithm>
#include <cmath>

#include "model/section_terms.h"
#include "platform/arith.h"

namespace zel {
namespace {

int fractionDigitCount(std::int16_t coeffBits) {
    return std::clamp(coeffBits - 4, 0, kMaxFractionDigits);
}

}  // namespace

IntegerDigits integerDigits(double c) {
    IntegerDigits d{};
    d[4] = c < 0 ? 1 : 0;
    double n = intPart(std::fabs(c));
    if (n < 2) {
        d[1] = n == 1 ? 1 : 0;
        return d;
    }
    // Binary digits by repeated halving, least significant first, until the quotient is 1.
    for (int p = 1; p <= 3; ++p) {
        const double q = intPart(n / 2);
        d[p] = n - 2 * q != 0 ? 1 : 0;
        if (q == 1) {
            if (p + 1 <= 3) {
                d[p + 1] = 1;
            }
            break;
        }
        n = q;
    }
    return d;
}

FractionDigits fractionDigits(double c, std::int16_t coeffBits) {
    FractionDigits digits;
    digits.count = fractionDigitCount(coeffBits);
    double r = std::fabs(fracPart(c));
    for (int i = 1; i <= digits.count; ++i) {
        r = 2 * r;
        // For 0.75 and four digits the remainders double to 1.5, 1, 2 and 2, giving 1, 0, 1, 1,
        // which is 0.6875.
        if (r > 1) {
            digits.f[i] = 1;
            r = r - 1;
        } else {
            digits.f[i] = 0;
        }
    }
    return digits;
}

double digitWeight(std::int16_t digit, std::int16_t i) {
    if (digit == 0) {
        return 0;
    }
    // The result may differ from the exact power of two in its last bits, which carry into the
    // quantised coefficients.
    return std::exp(-i * std::log(2.0));
}

std::int64_t nearestWordMagnitude(double c, std::int16_t coeffBits) {
    const int count = fractionDigitCount(coeffBits);
    // Three integer digits and `count` fraction digits: 2^(count + 3) - 1 units at most.
    const auto largest = (std::int64_t{1} << (count + 3)) - 1;
    const double units = std::fabs(c) * std::ldexp(1.0, count);
    // Also a coefficient that is not a number saturates rather than becoming an undefined word.
    if (!(units + 0.5 < static_cast<double>(largest))) {
        return largest;
    }
    return static_cast<std::int64_t>(std::floor(units + 0.5));
}

namespace {

// A coefficient's digits as the rounding makes them, and the signed integer part its value
// starts from.
struct CoefficientDigits {
    IntegerDigits integer;
    FractionDigits fraction;
    double integerPart;
};

CoefficientDigits nearestDigits(double c, std::int16_t coeffBits) {
    const int count = fractionDigitCount(coeffBits);
    const std::int64_t word = nearestWordMagnitude(c, coeffBits);
    const auto whole = static_cast<double>(word >> count);
    CoefficientDigits digits{integerDigits(whole), {}, c < 0 ? -whole : whole};
    digits.integer[4] = c < 0 ? 1 : 0;
    digits.fraction.count = count;
    for (int i = 1; i <= count; ++i) {
        digits.fraction.f[i] = static_cast<std::int16_t>((word >> (count - i)) & 1);
    }
    return digits;
}

CoefficientDigits digitsOf(double c, std::int16_t coeffBits, CoefficientRounding rounding) {
    if (rounding == CoefficientRounding::Nearest) {
        return nearestDigits(c, coeffBits);
    }
    return {integerDigits(c), fractionDigits(c, coeffBits), intPart(c)};
}

// Int(c) plus the weights of the fraction digits, with the sign of c: Int(c) is below 0, or
// it is 0 and the fraction is.
double quantisedValue(double c, const CoefficientDigits& digits) {
    double sum = 0;
    for (int i = 1; i <= digits.fraction.count; ++i) {
        sum = sum + digitWeight(digits.fraction.f[i], static_cast<std::int16_t>(i));
    }
    if (digits.integerPart < 0 || fracPart(c) < 0) {
        sum = -sum;
    }
    return digits.integerPart + sum;
}

}  // namespace

QuantisedCascade quantiseCascade(const CascadeDesign& normalised, std::int16_t coeffBits,
                                 CoefficientRounding rounding) {
    QuantisedCascade quantised{{}, normalised};
    for (int k = 1; k <= normalised.sectionCount; ++k) {
        for (const CoefficientPlace& place : kCoefficientPlaces) {
            const double c = normalised.sectionCoeffs[k].*place.value;
            const CoefficientDigits digits = digitsOf(c, coeffBits, rounding);
            quantised.digits.quantIntDigits[k][place.part][place.term] = digits.integer;
            quantised.digits.quantFracDigits[k][place.part][place.term] = digits.fraction.f;
            quantised.cascade.sectionCoeffs[k].*place.value = quantisedValue(c, digits);
        }
    }
    return quantised;
}

}  // namespace zel
