/*
 * Splits coefficients into sign, integer and fraction binary digits, and rebuilds them from a
 * limited number of fraction digits. quantiseDigits records the digits and leaves the design
 * alone; applyQuantisation overwrites the coefficients, so the digits have to be taken first.
 */
#include "fixedpoint/quantisation.h"

#include <algorithm>
#include <cmath>

#include "platform/arith.h"

namespace zel {
namespace {

int fractionDigitCount(std::int16_t coeffBits) {
    return std::clamp(coeffBits - 4, 0, kMaxFractionDigits);
}

}  // namespace

IntegerDigits integerDigits(double c) {
    IntegerDigits d{};
    d[1] = c < 0 ? 1 : 0;
    double n = intPart(std::fabs(c));
    if (n < 2) {
        d[2] = n == 1 ? 1 : 0;
        return d;
    }
    // Binary digits by repeated halving, least significant first, until the quotient is 1.
    for (int p = 2; p <= 4; ++p) {
        const double q = intPart(n / 2);
        d[p] = n - 2 * q != 0 ? 1 : 0;
        if (q == 1) {
            // With n = 9 the quotient reaches 1 at p = 4, and its digit would fall outside the
            // array.
            if (p + 1 <= 4) {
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

QuantisedDigits quantiseDigits(const CascadeDesign& design, std::int16_t coeffBits) {
    QuantisedDigits digits;
    for (int k = 1; k <= design.sectionCount; ++k) {
        for (int m = 1; m <= 2; ++m) {
            for (int j = 1; j <= 3; ++j) {
                const double c = design.sectionCoeffs[k].coef[m][j];
                const IntegerDigits d = integerDigits(c);
                auto& intDigits = digits.quantIntDigits[k][m][j];
                // The stored order differs from integerDigits: weights 1, 2, 4 come first and the
                // sign last.
                intDigits[1] = d[2];
                intDigits[2] = d[3];
                intDigits[3] = d[4];
                intDigits[4] = d[1];
                const FractionDigits f = fractionDigits(c, coeffBits);
                for (int i = 1; i <= f.count; ++i) {
                    digits.quantFracDigits[k][m][j][i] = f.f[i];
                }
            }
        }
    }
    return digits;
}

// Not repeatable: quantising an already quantised value can lower its magnitude by another unit of
// the last digit.
void applyQuantisation(std::int16_t coeffBits, CascadeDesign& design) {
    for (int k = 1; k <= design.sectionCount; ++k) {
        for (int m = 1; m <= 2; ++m) {
            for (int j = 1; j <= 3; ++j) {
                double& c = design.sectionCoeffs[k].coef[m][j];
                const FractionDigits f = fractionDigits(c, coeffBits);
                double sum = 0;
                for (int i = 1; i <= f.count; ++i) {
                    sum = sum + digitWeight(f.f[i], static_cast<std::int16_t>(i));
                }
                // The fraction is saved before c is overwritten; its sign is what marks a value
                // between -1 and 0 as negative once the integer part is zero.
                const double t = fracPart(c);
                c = intPart(c);
                if (c < 0 || t < 0) {
                    sum = -sum;
                }
                c = c + sum;
            }
        }
    }
}

}  // namespace zel
